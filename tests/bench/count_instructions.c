/* A qemu-user plugin of the benchmarks' own, counting guest instructions
 * as callgrind counts them on x86-64 (every thread's), in one of two ways:
 * - up to a point: from the program's start up to the first instruction of
 *   one function (end=, a symbol of the game) run after another has started
 *   (after=), the count written to a file (out=). The start-up benchmark
 *   (tests/bench/startup_instructions.sh) runs the ARM builds of the game
 *   so: after=run_game_loop, end=flip_page stops at the title's first frame;
 * - the whole run, with no argument: "instructions N" in qemu's log (-d
 *   plugin: standard error) when the program ends. The console's present
 *   benchmark (tests/bench/console_present.sh) counts frame_bench so. A
 *   block left early by a fault still counts whole, which no benchmark here
 *   does.
 *
 * Built against qemu's plugin header (from Debian's qemu source) by
 * tests/bench/qemu_plugin.sh; loaded with
 *   qemu-aarch64 -plugin ./count_instructions.so,after=SYM,end=SYM,out=FILE
 *   qemu-aarch64 -plugin ./count_instructions.so -d plugin
 */
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <qemu-plugin.h>

QEMU_PLUGIN_EXPORT int qemu_plugin_version = QEMU_PLUGIN_VERSION;

static uint64_t executed;        /* instructions run so far, every thread */
static int phase;                /* 0 before `after`, 1 after it began, 2 counted */
static char after_symbol[256];   /* the function whose start opens the last stretch */
static char end_symbol[256];     /* the function whose first run after that ends it */
static char out_path[1024];      /* where the count goes */

/* At the start of every translated block: its instructions count while the
 * end has not come. */
static void on_block(unsigned int vcpu, void *instructions) {
    (void)vcpu;
    if (__atomic_load_n(&phase, __ATOMIC_RELAXED) != 2)
        __atomic_fetch_add(&executed, (uint64_t)(uintptr_t)instructions, __ATOMIC_RELAXED);
}

/* An instruction of the `after` function ran. */
static void on_after(unsigned int vcpu, void *unused) {
    (void)vcpu;
    (void)unused;
    int before = 0;
    __atomic_compare_exchange_n(&phase, &before, 1, 0, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

/* An instruction of the end function ran: after `after` began, that is the
 * end; the count is written once. */
static void on_end(unsigned int vcpu, void *unused) {
    (void)vcpu;
    (void)unused;
    int open = 1;
    if (!__atomic_compare_exchange_n(&phase, &open, 2, 0, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST)) return;
    FILE *f = fopen(out_path, "w");
    if (!f) return;
    fprintf(f, "%" PRIu64 "\n", __atomic_load_n(&executed, __ATOMIC_SEQ_CST));
    fclose(f);
}

/* Each block as it is translated, counting up to a point: its count, and a
 * watch on the instructions of the two functions. */
static void on_translate(qemu_plugin_id_t id, struct qemu_plugin_tb *tb) {
    (void)id;
    const size_t n = qemu_plugin_tb_n_insns(tb);
    qemu_plugin_register_vcpu_tb_exec_cb(tb, on_block, QEMU_PLUGIN_CB_NO_REGS, (void *)(uintptr_t)n);
    for (size_t i = 0; i < n; i++) {
        struct qemu_plugin_insn *insn = qemu_plugin_tb_get_insn(tb, i);
        const char *symbol = qemu_plugin_insn_symbol(insn);
        if (!symbol) continue;
        if (strcmp(symbol, after_symbol) == 0)
            qemu_plugin_register_vcpu_insn_exec_cb(insn, on_after, QEMU_PLUGIN_CB_NO_REGS, NULL);
        else if (strcmp(symbol, end_symbol) == 0)
            qemu_plugin_register_vcpu_insn_exec_cb(insn, on_end, QEMU_PLUGIN_CB_NO_REGS, NULL);
    }
}

/* Each block as it is translated, counting the whole run: it adds its length
 * to the count each time it runs, inline (no call per block). */
static void on_translate_whole(qemu_plugin_id_t id, struct qemu_plugin_tb *tb) {
    (void)id;
    qemu_plugin_register_vcpu_tb_exec_inline(tb, QEMU_PLUGIN_INLINE_ADD_U64, &executed,
                                             qemu_plugin_tb_n_insns(tb));
}

/* The program ended, counting the whole run: the count, in qemu's log. */
static void on_exit_whole(qemu_plugin_id_t id, void *unused) {
    (void)id;
    (void)unused;
    char line[64];
    snprintf(line, sizeof line, "instructions %" PRIu64 "\n", executed);
    qemu_plugin_outs(line);
}

/* Copies the value of a "key=value" argument into dst when the key matches. */
static void take_argument(const char *arg, const char *key, char *dst, size_t size) {
    const size_t k = strlen(key);
    if (strncmp(arg, key, k) == 0 && arg[k] == '=') snprintf(dst, size, "%s", arg + k + 1);
}

/* Called by qemu when it loads the plugin: after=, end= and out= count up to
 * a point, no argument the whole run. */
QEMU_PLUGIN_EXPORT int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t *info, int argc,
                                           char **argv) {
    (void)info;
    for (int i = 0; i < argc; i++) {
        take_argument(argv[i], "after", after_symbol, sizeof after_symbol);
        take_argument(argv[i], "end", end_symbol, sizeof end_symbol);
        take_argument(argv[i], "out", out_path, sizeof out_path);
    }
    if (argc == 0) {
        qemu_plugin_register_vcpu_tb_trans_cb(id, on_translate_whole);
        qemu_plugin_register_atexit_cb(id, on_exit_whole, NULL);
        return 0;
    }
    if (!after_symbol[0] || !end_symbol[0] || !out_path[0]) {
        fprintf(stderr, "count_instructions: needs after=, end= and out=, or no argument\n");
        return -1;
    }
    qemu_plugin_register_vcpu_tb_trans_cb(id, on_translate);
    return 0;
}
