// SDL2 and SDL2_mixer, loaded at the first call into them rather than at start-up:
// with their codecs, FluidSynth and the audio servers' clients they cost a show
// without sound several megabytes and milliseconds. Each function the sound code
// calls is defined here with the headers' own signature and forwards to the loaded
// library; when the library cannot be loaded, each gives the value SDL gives for a
// failure, so that the audio device does not open and nothing plays.
#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

namespace {

void* symbol(const char* name) {
    // SDL2_mixer brings SDL2 in as its dependency, where dlsym finds the rest.
    static void* const library = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    return library ? dlsym(library, name) : nullptr;
}

}  // namespace

#define MORLO_SDL_FORWARD(Result, name, params, args, failed)                                   \
    extern "C" Result SDLCALL name params {                                                     \
        static const auto real = reinterpret_cast<Result(SDLCALL*) params>(symbol(#name));     \
        if (!real) return failed;                                                               \
        return real args;                                                                       \
    }

MORLO_SDL_FORWARD(int, SDL_InitSubSystem, (Uint32 flags), (flags), -1)
MORLO_SDL_FORWARD(void, SDL_QuitSubSystem, (Uint32 flags), (flags), void())
MORLO_SDL_FORWARD(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value), SDL_FALSE)
MORLO_SDL_FORWARD(SDL_bool, SDL_SetHintWithPriority,
                  (const char* name, const char* value, SDL_HintPriority priority), (name, value, priority),
                  SDL_FALSE)
MORLO_SDL_FORWARD(SDL_bool, SDL_ResetHint, (const char* name), (name), SDL_FALSE)
MORLO_SDL_FORWARD(const char*, SDL_GetCurrentAudioDriver, (void), (), nullptr)
MORLO_SDL_FORWARD(SDL_RWops*, SDL_RWFromConstMem, (const void* mem, int size), (mem, size), nullptr)
MORLO_SDL_FORWARD(SDL_RWops*, SDL_RWFromFile, (const char* file, const char* mode), (file, mode), nullptr)
MORLO_SDL_FORWARD(SDL_AudioSpec*, SDL_LoadWAV_RW,
                  (SDL_RWops * src, int freesrc, SDL_AudioSpec* spec, Uint8** buffer, Uint32* length),
                  (src, freesrc, spec, buffer, length), nullptr)
MORLO_SDL_FORWARD(void, SDL_FreeWAV, (Uint8 * buffer), (buffer), void())
MORLO_SDL_FORWARD(int, SDL_BuildAudioCVT,
                  (SDL_AudioCVT * cvt, SDL_AudioFormat fromFormat, Uint8 fromChannels, int fromRate,
                   SDL_AudioFormat toFormat, Uint8 toChannels, int toRate),
                  (cvt, fromFormat, fromChannels, fromRate, toFormat, toChannels, toRate), -1)
MORLO_SDL_FORWARD(int, SDL_ConvertAudio, (SDL_AudioCVT * cvt), (cvt), -1)
MORLO_SDL_FORWARD(void*, SDL_malloc, (size_t size), (size), nullptr)
MORLO_SDL_FORWARD(void, SDL_free, (void* memory), (memory), void())

MORLO_SDL_FORWARD(int, Mix_OpenAudioDevice,
                  (int frequency, Uint16 format, int channels, int chunkSize, const char* device,
                   int allowedChanges),
                  (frequency, format, channels, chunkSize, device, allowedChanges), -1)
MORLO_SDL_FORWARD(int, Mix_QuerySpec, (int* frequency, Uint16* format, int* channels),
                  (frequency, format, channels), 0)
MORLO_SDL_FORWARD(int, Mix_AllocateChannels, (int count), (count), 0)
MORLO_SDL_FORWARD(int, Mix_Init, (int flags), (flags), 0)
MORLO_SDL_FORWARD(void, Mix_Quit, (void), (), void())
MORLO_SDL_FORWARD(int, Mix_SetSoundFonts, (const char* paths), (paths), 0)
MORLO_SDL_FORWARD(void, Mix_CloseAudio, (void), (), void())
MORLO_SDL_FORWARD(Mix_Chunk*, Mix_QuickLoad_RAW, (Uint8 * memory, Uint32 length), (memory, length), nullptr)
MORLO_SDL_FORWARD(void, Mix_FreeChunk, (Mix_Chunk * chunk), (chunk), void())
MORLO_SDL_FORWARD(int, Mix_PlayChannel, (int channel, Mix_Chunk* chunk, int loops), (channel, chunk, loops), -1)
MORLO_SDL_FORWARD(int, Mix_Playing, (int channel), (channel), 0)
MORLO_SDL_FORWARD(int, Mix_HaltChannel, (int channel), (channel), 0)
MORLO_SDL_FORWARD(void, Mix_ChannelFinished, (void(SDLCALL * finished)(int channel)), (finished), void())
MORLO_SDL_FORWARD(Mix_Music*, Mix_LoadMUSType_RW, (SDL_RWops * src, Mix_MusicType type, int freesrc),
                  (src, type, freesrc), nullptr)
MORLO_SDL_FORWARD(void, Mix_FreeMusic, (Mix_Music * music), (music), void())
MORLO_SDL_FORWARD(int, Mix_PlayMusic, (Mix_Music * music, int loops), (music, loops), -1)
MORLO_SDL_FORWARD(void, Mix_PauseMusic, (void), (), void())
MORLO_SDL_FORWARD(void, Mix_ResumeMusic, (void), (), void())
MORLO_SDL_FORWARD(int, Mix_HaltMusic, (void), (), 0)
MORLO_SDL_FORWARD(int, Mix_FadeOutMusic, (int milliseconds), (milliseconds), 0)
MORLO_SDL_FORWARD(void, Mix_HookMusicFinished, (void(SDLCALL * finished)(void)), (finished), void())
