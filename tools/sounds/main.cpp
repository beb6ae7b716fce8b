// gen_sounds <outdir>: writes the game's sound effects (WAV) and music (skarvelin.mod) into
// outdir. Output is byte-identical on every run. Run by the build to produce data/.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "display/asset_list.h"
#include "effects.h"
#include "mod_samples.h"
#include "mod_writer.h"
#include "song.h"
#include "wav_writer.h"

namespace {

// Creates dir and its parents if they do not exist yet; on failure fills err and returns
// false. Called by main.
bool ensure_dir(const std::string& dir, std::string& err)
{
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir, ec)) {
        err = "cannot create directory " + dir + (ec ? ": " + ec.message() : "");
        return false;
    }
    return true;
}

// Renders and writes every effect. Called by main.
bool write_effects(const std::string& dir, std::string& err)
{
    for (int id = 0; id < NUM_EFFECTS; ++id) {
        const auto effect = static_cast<EffectId>(id);
        const std::string path = dir + "/" + gen::effect_file(effect);
        if (!gen::write_wav(path, gen::render_effect(effect), gen::kEffectRate, err)) {
            return false;
        }
    }
    return true;
}

// Builds and writes the music module. Called by main.
bool write_music(const std::string& dir, std::string& err)
{
    gen::Module mod;
    mod.samples = gen::build_instruments();
    if (!gen::compose_song(mod, err)) {
        return false;
    }
    gen::Bytes bytes;
    if (!gen::encode_mod(mod, bytes, err)) {
        return false;
    }
    return gen::write_file(dir + "/" SKARVELIN_MUSIC_FILE, bytes, err);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <outdir>\n", argc > 0 ? argv[0] : "gen_sounds");
        return 2;
    }
    const std::string dir = argv[1];
    std::string err;
    if (!ensure_dir(dir, err) || !write_effects(dir, err) || !write_music(dir, err)) {
        std::fprintf(stderr, "gen_sounds: %s\n", err.c_str());
        return 1;
    }
    return 0;
}
