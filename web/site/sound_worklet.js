// The game's sound on the browser's audio thread: plays the chunks of mixed
// stereo that the game posts at each of its waits (web/allegro/web_sound.c),
// one after the other, and says back through its port how many frames it
// has played (and when, by the context's clock), how many render quanta found the queue empty once the sound
// had started (underruns: a gap heard) and the fewest frames it had left
// (since the start, or since a 'mark' posted to it). Loaded by the sound driver
// with audioWorklet.addModule.
'use strict';

class SkarvelinSound extends AudioWorkletProcessor {
  // The queue starts empty; nothing counts as a gap before the first chunk.
  constructor() {
    super();
    this.queue = [];        // [left, right] Float32Arrays, oldest first
    this.offset = 0;        // frames of queue[0] already played
    this.played = 0;        // frames played in all
    this.underruns = 0;
    this.started = false;
    this.short = false;     // the last quantum ran out
    this.queued = 0;        // frames in the queue
    this.lowest = Infinity; // the fewest frames left after a quantum since started or 'mark'
    this.port.onmessage = e => {
      if (e.data === 'mark') { this.lowest = Infinity; return; }
      this.queue.push(e.data);
      this.queued += e.data[0].length;
      this.started = true;
    };
  }

  // Fills one render quantum from the queue, silence where it runs out;
  // reports after each chunk used up and after each underrun.
  process(inputs, outputs) {
    const left = outputs[0][0];
    const right = outputs[0][1] || outputs[0][0];
    let at = 0, finished = false;
    while (at < left.length && this.queue.length) {
      const chunk = this.queue[0];
      const n = Math.min(left.length - at, chunk[0].length - this.offset);
      left.set(chunk[0].subarray(this.offset, this.offset + n), at);
      right.set(chunk[1].subarray(this.offset, this.offset + n), at);
      at += n;
      this.offset += n;
      this.played += n;
      this.queued -= n;
      if (this.offset === chunk[0].length) {
        this.queue.shift();
        this.offset = 0;
        finished = true;
      }
    }
    const short = at < left.length;
    if (short) {
      left.fill(0, at);
      right.fill(0, at);
      if (this.started) this.underruns++;
    }
    if (this.started) this.lowest = Math.min(this.lowest, this.queued);
    // Once per chunk, and at the first quantum of a gap (not at each one).
    if (finished || (short && this.started && !this.short)) {
      this.port.postMessage({played: this.played, at: currentTime, underruns: this.underruns,
                             lowest: this.lowest});
    }
    this.short = short;
    return true;
  }
}

registerProcessor('skarvelin-sound', SkarvelinSound);
