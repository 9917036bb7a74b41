/*
 * Checks ReadWav on WAV bytes built in memory, then the same reader behind the asset database. The
 * plain tests need no engine: they pass a byte string and an error string, and get back a clip or
 * null with a message. The fixture test writes real files to the scratch folder and follows one
 * broken clip through a direct load, a scene parse and the asset check, reusing a single error
 * list for the first two.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "AudioTest.h"
#include "engine/assets/AssetChecker.h"
#include "engine/audio/WavFile.h"

namespace nox::test {
namespace {

TEST(WavFile, ReadsPcmOfEightAndSixteenBits) {
  std::string error;
  auto mono = ReadWav(WavBytes(22050, 1, 16, {0, 1000, -1000, 32767, -32768}), error);
  ASSERT_TRUE(mono) << error;
  EXPECT_EQ(mono->sampleRate, 22050);
  EXPECT_EQ(mono->channels, 1);
  EXPECT_EQ(mono->samples, (std::vector<int16_t>{0, 1000, -1000, 32767, -32768}));
  // Length counts frames over rate: 5 mono samples at 22050 Hz last about 0.23 ms.
  EXPECT_NEAR(mono->length(), 5.0f / 22050.0f, 1e-9f);

  // 8-bit samples are unsigned around 128; a stereo frame is two samples.
  auto stereo = ReadWav(WavBytes(8000, 2, 8, {128, 255, 0, 129}), error);
  ASSERT_TRUE(stereo) << error;
  EXPECT_EQ(stereo->channels, 2);
  EXPECT_EQ(stereo->frameCount(), 2);
  // Each byte b becomes (b - 128) * 256, so 255 gives 32512, 0 gives -32768 and 129 gives 256.
  EXPECT_EQ(stereo->samples, (std::vector<int16_t>{0, 127 * 256, -128 * 256, 256}));
}

TEST(WavFile, SkipsOtherChunksAndTheirPadding) {
  std::string wav = WavBytes(11025, 1, 16, {5, -5});
  // An odd-sized "LIST" chunk (padded to even) between the header and "fmt ".
  wav.insert(12, std::string("LIST\x03\x00\x00\x00" "abc\x00", 12));
  // The insert adds 12 bytes (8 of header, 3 of content, 1 of padding), but the RIFF size still
  // says 40, so the reader must go on past that stated end.
  std::string error;
  auto clip = ReadWav(wav, error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->samples, (std::vector<int16_t>{5, -5}));
}

TEST(WavFile, BrokenFilesSayWhatIsWrong) {
  const std::string good = WavBytes(22050, 1, 16, {1, 2, 3, 4});
  // Overwrites bytes in place, so the length stays 52 and the field offsets hold: 12 is the "fmt "
  // id, 20 the format, 22 channels, 24 rate, 34 bits, 40 the data size, 44 the first sample.
  auto with = [&](size_t at, std::string bytes) {
    std::string s = good;
    s.replace(at, bytes.size(), bytes);
    return s;
  };
  struct Case {
    const char* what;
    std::string bytes;
    const char* says;
  };
  const Case cases[] = {
      {"empty", "", "not a WAVE file"},
      {"another format", std::string("RIFF\x04\x00\x00\x00OggS", 12), "not a WAVE file"},
      {"cut inside the data", good.substr(0, good.size() - 3), "\"data\" chunk is cut short"},
      {"no data", good.substr(0, 36), "has no \"data\" chunk"},
      {"compressed", with(20, std::string("\x55\x00", 2)), "only uncompressed PCM"},
      {"five channels", with(22, std::string("\x05\x00", 2)), "expected 1 or 2 channels, got 5"},
      {"rate zero", with(24, std::string(4, '\0')), "sample rate 0 is out of range"},
      {"24 bits", with(34, std::string("\x18\x00", 2)), "expected 8 or 16 bits per sample, got 24"},
      {"data before format", with(12, "data"), "\"data\" chunk comes before the \"fmt \" chunk"},
      {"no samples", with(40, std::string(4, '\0')).substr(0, 44), "holds no samples"},
      {"huge chunk size", with(40, "\xff\xff\xff\xff"), "cut short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_EQ(ReadWav(c.bytes, error), nullptr);
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

class ClipAssetTest : public AudioTest {};

// A broken clip is an asset error naming its file, from a direct load, from
// the scene that uses it, and from the asset check.
TEST_F(ClipAssetTest, ABrokenWavFileIsAnAssetErrorNamingTheFile) {
  // An ofstream creates a file but not its missing parent folder.
  std::filesystem::create_directories(scratch.path() / "audio");
  // The temporary stream closes at the end of the statement, so the bytes are on disk before the
  // load.
  std::ofstream(scratch.path() / "audio/bad.wav", std::ios::binary) << "this is not audio";
  std::ofstream(scratch.path() / "audio/good.wav", std::ios::binary) << WavBytes(22050, 1, 16, {1, 2});
  AssetDatabase& db = AssetDatabase::Of(engine);
  EXPECT_EQ(db.KindOf("audio/good.wav"), "audio clip");
  AssetErrors errors;
  auto good = db.Load<AudioClip>("audio/good.wav", errors);
  ASSERT_TRUE(good);
  EXPECT_EQ(good->path, "audio/good.wav");
  EXPECT_EQ(db.Load<AudioClip>("audio/bad.wav", errors), nullptr);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].file, (scratch.path() / "audio/bad.wav").string());
  EXPECT_NE(errors[0].message.find("not a WAVE file"), std::string::npos) << errors[0].ToString();

  // Without this, the bad.wav error from the direct load would satisfy the first search below.
  errors.clear();
  auto tree = db.ParseTreeText(R"({"objects": [{"id": 1, "components": [
      {"type": "AudioSource", "fields": {"clip": "audio/bad.wav"}},
      {"type": "AudioSource", "fields": {"volume": 0.5}}]}]})",
                               "scene.json", false, errors);
  EXPECT_FALSE(tree);
  std::string all = JoinErrors(errors);
  EXPECT_NE(all.find("audio/bad.wav"), std::string::npos) << all;
  EXPECT_NE(all.find("/components/1 (AudioSource).clip"), std::string::npos) << all;  // required, left empty

  std::ostringstream out;
  EXPECT_EQ(CheckAssets(engine, out), 1) << out.str();
  EXPECT_NE(out.str().find("audio/bad.wav: not a WAVE file"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace nox::test
