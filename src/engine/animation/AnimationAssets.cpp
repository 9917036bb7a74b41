/*
 * Connects the animation file parsers to the asset database, one loader per file ending. Each
 * loader reads the asset's text, parses it and hands back the finished asset, or null after
 * reporting the error.
 */
#include "engine/animation/AnimationAssets.h"

#include "engine/animation/AnimationFiles.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/render/JsonReader.h"

namespace nox {
namespace {

// Runs a file reader on the asset's text, turning its error into the database's.
template <class Parse>
AssetDatabase::Loader Reading(Parse parse) {
  return [parse](AssetLoadContext& ctx) -> std::shared_ptr<Asset> {
    std::optional<std::string> text = ctx.ReadText();
    if (!text) return nullptr;
    try {
      // An AssetFileError carries the place inside the file, which is passed on with the message;
      // other exceptions leave the loader.
      return parse(ctx, *text);
    } catch (const AssetFileError& e) {
      ctx.Error(e.where(), e.message());
      return nullptr;
    }
  };
}

}  // namespace

void RegisterAnimationAssets(AssetDatabase& database) {
  database.RegisterLoader(".anim.json", "animation clip", Reading([](AssetLoadContext& ctx, const std::string& text) {
                            return ParseAnimationClip(ctx.path, text);
                          }));
  database.RegisterLoader(".rig.json", "rig", Reading([](AssetLoadContext& ctx, const std::string& text) {
                            return ParseRig(ctx.path, text);
                          }));
  database.RegisterLoader(
      ".controller.json", "animator controller", Reading([](AssetLoadContext& ctx, const std::string& text) {
        AssetDatabase& db = ctx.database;
        // The parser calls this while it runs and does not keep it, so capturing the database by
        // reference is enough.
        ClipLoader load = [&db](const std::string& path) -> std::shared_ptr<AnimationClip> {
          AssetErrors errors;
          std::shared_ptr<AnimationClip> clip = db.Load<AnimationClip>(path, errors);
          // The parser catches this and reports it again at the state that names the clip.
          if (!clip) throw std::runtime_error(JoinErrors(errors));
          return clip;
        };
        return ParseAnimatorController(ctx.path, text, load);
      }));
}

}  // namespace nox
