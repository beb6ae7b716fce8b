/* The browser's digital sound driver. The library's mixer runs where the
 * game waits (web_allegro_pump), never in a callback of the browser's: each
 * wait mixes chunks of 1024 frames (16-bit stereo, about 23 ms at 44.1 kHz)
 * until the sound queued ahead of the speakers reaches AHEAD_MS, and posts
 * them to an AudioWorklet (web/site/sound_worklet.js) that plays them on
 * the audio thread. A stretch of the game's work shorter than the queue is
 * then heard as nothing at all. The worklet counts the render quanta it
 * found the queue empty in (underruns) and says so back.
 *
 * Where there is no AudioWorklet (a page not in a secure context, plain
 * http on a LAN address), a ScriptProcessorNode of one chunk mixes in its
 * own callback, which the browser serves only while the game yields: any
 * stretch of work longer than a chunk is a gap there.
 *
 * The audio context may start suspended (the autoplay rule): the page
 * resumes it at the first key, click or pad button. Nothing is mixed past
 * the queue meanwhile. */
#include <stdint.h>
#include <stdlib.h>

#include <emscripten.h>

#include "web_internal.h"

#define CHUNK_FRAMES 1024
/* Sound mixed ahead: the game waits about once a frame (16.7 ms); in play
 * the queue was never found under 35 ms at a wait (web/README.md). What is
 * queued is also about the delay before an effect is heard. */
#define AHEAD_MS 60

static uint16_t *mix_buffer;  /* one chunk, interleaved stereo, unsigned */

/* Opens the audio context, the analyser before the speakers and the player:
 * the worklet once its module has loaded (mixing waits for it), the script
 * processor at once where there is none or the module fails. Returns the
 * context's sample rate, 0 without Web Audio. window.skarvelinSound, if
 * set before, tunes it for measurements: path 'script-processor' takes the
 * older player, aheadMs the queue, probe adds a tiny constant to every
 * sample (silence is then never an exact 0, and a gap is). */
EM_JS(int, web_audio_open, (int frames, int ahead_ms), {
   var AudioContextClass = window.AudioContext || window.webkitAudioContext;
   if (!AudioContextClass) return 0;
   var options = window.skarvelinSound || {};
   var context = new AudioContextClass();
   var analyser = context.createAnalyser();
   analyser.connect(context.destination);
   var audio = {
      context: context, analyser: analyser, node: null, path: 'loading', frames: frames,
      aheadFrames: Math.round(context.sampleRate * (options.aheadMs || ahead_ms) / 1000),
      posted: 0, played: 0, playedAt: 0, underruns: 0, lowest: Infinity,
      bias: options.probe ? 1 / 1024 : 0,
      convert: function(at, left, right) {
         var heap = HEAPU16, bias = audio.bias;
         at >>= 1;
         for (var i = 0; i < frames; i++) {
            left[i] = (heap[at + 2 * i] - 32768) / 32768 + bias;
            right[i] = (heap[at + 2 * i + 1] - 32768) / 32768 + bias;
         }
      }
   };
   Module['webAudio'] = audio;
   function script_processor() {
      var node = context.createScriptProcessor(frames, 0, 2);
      node.onaudioprocess = function(e) {
         if (Module['webAudio'] !== audio) return;
         audio.convert(Module['_web_sound_fill'](), e.outputBuffer.getChannelData(0),
                       e.outputBuffer.getChannelData(1));
      };
      node.connect(analyser);
      audio.node = node;
      audio.path = 'script-processor';
   }
   if (!context.audioWorklet || !window.AudioWorkletNode || options.path === 'script-processor') {
      script_processor();
      return context.sampleRate | 0;
   }
   context.audioWorklet.addModule('sound_worklet.js').then(function() {
      if (Module['webAudio'] !== audio) return;
      var node = new AudioWorkletNode(context, 'skarvelin-sound',
         {numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2]});
      node.port.onmessage = function(e) {
         audio.played = e.data.played;
         audio.playedAt = e.data.at;
         audio.underruns = e.data.underruns;
         audio.lowest = e.data.lowest;
      };
      node.connect(analyser);
      audio.node = node;
      audio.path = 'worklet';
   }).catch(function(e) {
      console.warn('Sound through a script processor: ' + e);
      if (Module['webAudio'] === audio) script_processor();
   });
   return context.sampleRate | 0;
});

/* How many chunks to mix now to bring the worklet's queue up to its mark
 * (0 for the script processor, which asks for its own, or before the
 * worklet is there). The worklet says what it has played once a chunk:
 * the frames played since go by the context's clock. */
EM_JS(int, web_audio_wanted, (void), {
   var audio = Module['webAudio'];
   if (!audio || audio.path !== 'worklet') return 0;
   var since = audio.played ? (audio.context.currentTime - audio.playedAt) * audio.context.sampleRate : 0;
   var queued = Math.max(0, audio.posted - audio.played - Math.max(0, since));
   if (queued >= audio.aheadFrames) return 0;
   return Math.ceil((audio.aheadFrames - queued) / audio.frames);
});

/* Hands the chunk at `buffer` to the worklet. */
EM_JS(void, web_audio_post, (const uint16_t *buffer), {
   var audio = Module['webAudio'];
   var left = new Float32Array(audio.frames), right = new Float32Array(audio.frames);
   audio.convert(buffer, left, right);
   audio.node.port.postMessage([left, right], [left.buffer, right.buffer]);
   audio.posted += audio.frames;
});

/* Stops the player and closes the context. */
EM_JS(void, web_audio_close, (void), {
   var audio = Module['webAudio'];
   if (!audio) return;
   Module['webAudio'] = null;
   if (audio.node) {
      if (audio.node.port) audio.node.port.onmessage = null;
      audio.node.disconnect();
   }
   audio.context.close();
});

/* Mixes the next chunk and returns its address. Called by the script
 * processor's callback. */
EMSCRIPTEN_KEEPALIVE uint16_t *web_sound_fill(void) {
   _mix_some_samples((uintptr_t)mix_buffer, 0, FALSE);
   return mix_buffer;
}

void _web_sound_pump(void) {
   int chunks;
   if (!mix_buffer) return;
   for (chunks = web_audio_wanted(); chunks > 0; chunks--) {
      _mix_some_samples((uintptr_t)mix_buffer, 0, FALSE);
      web_audio_post(mix_buffer);
   }
}

/* Output only: there is no recording here. */
static int web_sound_detect(int input) { return input ? FALSE : TRUE; }

/* install_sound: the mixer at the context's rate, stereo, 16 bits, and the
 * player; -1 without Web Audio. */
static int web_sound_init(int input, int voices) {
   int rate;
   if (input) return -1;
   mix_buffer = calloc(CHUNK_FRAMES * 2, sizeof *mix_buffer);
   if (!mix_buffer) return -1;
   rate = web_audio_open(CHUNK_FRAMES, AHEAD_MS);
   if (rate <= 0) {
      free(mix_buffer);
      mix_buffer = NULL;
      return -1;
   }
   digi_web.voices = voices;
   if (_mixer_init(CHUNK_FRAMES * 2, rate, TRUE, TRUE, &digi_web.voices) != 0) {
      web_audio_close();
      free(mix_buffer);
      mix_buffer = NULL;
      return -1;
   }
   return 0;
}

/* remove_sound: the player stops and the context closes, then the mixer
 * goes. */
static void web_sound_exit(int input) {
   (void)input;
   web_audio_close();
   _mixer_exit();
   free(mix_buffer);
   mix_buffer = NULL;
}

/* The frames of one chunk, for the audio streams. */
static int web_sound_buffer_size(void) { return CHUNK_FRAMES; }
DIGI_DRIVER digi_web = {
   DIGI_WEB, EMPTY_STRING, EMPTY_STRING, "Web Audio",
   0, 0, MIXER_MAX_SFX, MIXER_DEF_SFX,
   web_sound_detect, web_sound_init, web_sound_exit,
   NULL, NULL,                /* mixer volume */
   NULL, NULL,                /* lock, unlock voice */
   web_sound_buffer_size,
   _mixer_init_voice, _mixer_release_voice, _mixer_start_voice, _mixer_stop_voice,
   _mixer_loop_voice,
   _mixer_get_position, _mixer_set_position,
   _mixer_get_volume, _mixer_set_volume, _mixer_ramp_volume, _mixer_stop_volume_ramp,
   _mixer_get_frequency, _mixer_set_frequency, _mixer_sweep_frequency,
   _mixer_stop_frequency_sweep,
   _mixer_get_pan, _mixer_set_pan, _mixer_sweep_pan, _mixer_stop_pan_sweep,
   _mixer_set_echo, _mixer_set_tremolo, _mixer_set_vibrato,
   0, 0,                      /* recording */
   NULL, NULL, NULL, NULL, NULL, NULL
};
