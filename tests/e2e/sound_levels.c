/* Levels of a recording, for the sound end-to-end test: reads raw signed
 * 16-bit little-endian mono samples and prints one line per window:
 *   <start in seconds> <RMS in dB full scale> <peak in dB full scale> <bright RMS>
 * The bright RMS is the RMS of the sample-to-sample differences (a first-order
 * high-pass): hisses and clicks stand out in it from a bass-heavy tune.
 * Digital silence prints -120 (the floor of the scale).
 * Usage: sound_levels <file.raw> <rate> <window in ms> */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#define SILENCE_DB -120.0 /* what a window of zeros reads as */

/* dB full scale of a level on the 0..1 scale, floored at SILENCE_DB. */
static double dbfs(double level) {
    double db = level > 0.0 ? 20.0 * log10(level) : SILENCE_DB;
    return db < SILENCE_DB ? SILENCE_DB : db;
}

int main(int argc, char **argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: %s file.raw rate window_ms\n", argv[0]);
        return 2;
    }
    FILE *f = fopen(argv[1], "rb");
    if (!f) {
        perror(argv[1]);
        return 1;
    }
    const long rate = atol(argv[2]);
    const long per_window = rate * atol(argv[3]) / 1000;
    if (rate <= 0 || per_window <= 0) {
        fprintf(stderr, "bad rate or window\n");
        return 2;
    }
    long window = 0, in_window = 0;
    double sum = 0.0, peak = 0.0, bright = 0.0, last = 0.0;
    unsigned char b[2];
    while (fread(b, 1, 2, f) == 2) {
        const double v = (int16_t)(b[0] | (b[1] << 8)) / 32768.0;
        sum += v * v;
        bright += (v - last) * (v - last);
        last = v;
        if (fabs(v) > peak) peak = fabs(v);
        if (++in_window == per_window) {
            printf("%.3f %.1f %.1f %.1f\n", (double)window * per_window / rate,
                   dbfs(sqrt(sum / per_window)), dbfs(peak), dbfs(sqrt(bright / per_window)));
            window++;
            in_window = 0;
            sum = peak = bright = 0.0;
        }
    }
    fclose(f);
    return 0;
}
