/*
 * Turns the command line into options, settles the asset folder and hands over to the runner,
 * whose result is the exit code; options that do not parse exit with 2.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/AppRunner.h"
#include "app/AssetLocation.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  nox::app::AppOptions options;
  std::string error;
  if (!nox::app::ParseOptions(args, options, error)) {
    std::cerr << "nox: " << error << "\nRun \"nox --help\" for the options.\n";
    return 2;
  }
  if (!options.assetsGiven) {
    // The places tried are kept for the message of a failed start; if none fits, assetRoot stays
    // as it was.
    options.assetsLookedIn = nox::app::AssetFolderCandidates(nox::app::ExecutableDir());
    if (std::string found = nox::app::FindAssetFolder(options.assetsLookedIn); !found.empty()) options.assetRoot = found;
  }
  if (options.help) {
    std::cout << nox::app::UsageText();
    return 0;
  }
  nox::app::AppRunner runner(options, std::cout, std::cerr);
  return runner.Run();
}
