/* The browser's digital sound driver: the library's mixer fills the buffers
 * of a ScriptProcessorNode (1024 frames of 16-bit stereo, about 23 ms at
 * 44.1 kHz). The browser asks for a buffer only while the program yields,
 * which the game does at least once a frame. The audio context may start
 * suspended (the autoplay rule): the page resumes it at the first key,
 * click or pad button. */
#include <stdint.h>
#include <stdlib.h>

#include <emscripten.h>

#include "web_internal.h"

#define BUFFER_FRAMES 1024

static uint16_t *mix_buffer;  /* one buffer, interleaved stereo, unsigned */

/* Opens the audio context and its processor, which calls web_sound_fill
 * for each buffer; returns the context's sample rate, 0 without Web Audio. */
EM_JS(int, web_audio_open, (int frames), {
   var AudioContextClass = window.AudioContext || window.webkitAudioContext;
   if (!AudioContextClass) return 0;
   var context = new AudioContextClass();
   var node = context.createScriptProcessor(frames, 0, 2);
   node.onaudioprocess = function(e) {
      var left = e.outputBuffer.getChannelData(0);
      var right = e.outputBuffer.getChannelData(1);
      var at = Module['_web_sound_fill']() >> 1;
      for (var i = 0; i < frames; i++) {
         left[i] = (HEAPU16[at + 2 * i] - 32768) / 32768;
         right[i] = (HEAPU16[at + 2 * i + 1] - 32768) / 32768;
      }
   };
   var analyser = context.createAnalyser();
   node.connect(analyser);
   analyser.connect(context.destination);
   Module['webAudio'] = {context: context, node: node, analyser: analyser};
   return context.sampleRate | 0;
});

EM_JS(void, web_audio_close, (void), {
   var audio = Module['webAudio'];
   if (!audio) return;
   audio.node.disconnect();
   audio.context.close();
   Module['webAudio'] = null;
});

/* Mixes the next buffer and returns its address. Called by the page's
 * audio processor. */
EMSCRIPTEN_KEEPALIVE uint16_t *web_sound_fill(void) {
   _mix_some_samples((uintptr_t)mix_buffer, 0, FALSE);
   return mix_buffer;
}

/* Output only: there is no recording here. */
static int web_sound_detect(int input) { return input ? FALSE : TRUE; }

/* install_sound: the mixer at the context's rate, stereo, 16 bits, and the
 * processor that plays it; -1 without Web Audio. */
static int web_sound_init(int input, int voices) {
   int rate;
   if (input) return -1;
   mix_buffer = calloc(BUFFER_FRAMES * 2, sizeof *mix_buffer);
   if (!mix_buffer) return -1;
   rate = web_audio_open(BUFFER_FRAMES);
   if (rate <= 0) {
      free(mix_buffer);
      mix_buffer = NULL;
      return -1;
   }
   digi_web.voices = voices;
   if (_mixer_init(BUFFER_FRAMES * 2, rate, TRUE, TRUE, &digi_web.voices) != 0) {
      web_audio_close();
      return -1;
   }
   return 0;
}

/* remove_sound: the processor stops, then the mixer goes. */
static void web_sound_exit(int input) {
   (void)input;
   web_audio_close();
   _mixer_exit();
   free(mix_buffer);
   mix_buffer = NULL;
}

/* The frames of one buffer, for the audio streams. */
static int web_sound_buffer_size(void) { return BUFFER_FRAMES; }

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
