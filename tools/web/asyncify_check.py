#!/usr/bin/env python3
"""Checks an ASYNCIFY build that ignores indirect calls for a wait reached
through a function pointer that nothing would save and restore.

    asyncify_check.py GAME.wat [LISTED...]

GAME.wat is wasm-dis's text of the game linked with -sASYNCIFY_IGNORE_INDIRECT
and --profiling-funcs (its functions named). A function is instrumented when
it reads or sets the state global of asyncify_stop_unwind. Any function that
is not, yet calls an instrumented one directly, could be on the stack when
the game sleeps, and the sleep would resume in the wrong place. An indirect
call (call_indirect, or a JS invoke_* trampoline) of a type that some
instrumented function of the table has is saved and restored only in the
functions of the ASYNCIFY_ADD list, LISTED (in that list's spelling, ' ' as
'.', ',' as '?', '&' as '#'): any other function making one is missing. Prints each such function's name
(demangled as ASYNCIFY_ADD wants it) and exits 1; prints "asyncify: N
instrumented, every indirect path to a wait instrumented" and exits 0 when
there is none. Run by scripts/web.sh build (check).
"""
import re
import sys

HEADER = re.compile(r'^ \(func \$(\S+)(.*)$')
IMPORT = re.compile(r'^ \(import "[^"]*" "[^"]*" \(func \$(\S+)(.*)\)\)$')
TYPE = re.compile(r'^ \(type \$(\S+) \(func(.*)\)\)$')
PARAM = re.compile(r'\(param(?: \$\S+)?((?: [if](?:32|64))+)\)')
RESULT = re.compile(r'\(result((?: [if](?:32|64))+)\)')
CALL = re.compile(r'\(call \$(\S+)')
INDIRECT = re.compile(r'\(call_indirect \(type \$(\S+)\)')
# The waits themselves: the imports asyncify instruments around.
WAITS = {'emscripten_sleep', 'web_sleep_until_frame', '__wasi_fd_sync'}
# The library's C code calls through pointers only to its own callbacks
# (allocators, stream readers, blitters, timer handlers), none of which
# waits, except for the drivers' hooks that wait, called from these alone:
# timer_driver->rest and system_driver->yield_timeslice from rest_callback,
# gfx_driver->vsync from vsync. Those and the game's own code (C++: its
# names have their parameters; the C++ runtime's are left out) are checked.
HOOK_CALLERS = {'rest_callback', 'vsync'}
RUNTIME = ('std::', 'operator ', '__cxa', '__cxx', 'abort_message', 'demangling_')


def checked(name):
    """Whether a function's pointer calls could reach one of the game's
    waits: the game's own functions, the browser drivers' and HOOK_CALLERS."""
    if name in HOOK_CALLERS or name == 'main' or name.startswith(('web_', '_web_')):
        return True
    return '(' in name and not name.startswith(RUNTIME)


# JS trampolines that call a function of the table: invoke_<sig>(index, ...).
LETTER = {'v': None, 'i': 'i32', 'j': 'i64', 'f': 'f32', 'd': 'f64'}


def signature(text):
    """The (params, results) of a function header or type's text."""
    params = tuple(t for group in PARAM.findall(text) for t in group.split())
    results = tuple(t for group in RESULT.findall(text) for t in group.split())
    return params, results


def invoke_signature(name):
    """The table function's signature an invoke_<sig> trampoline calls."""
    sig = name[len('invoke_'):]
    result = () if sig[0] == 'v' else (LETTER[sig[0]],)
    return tuple(LETTER[c] for c in sig[1:]), result


def demangle(name):
    """A names-section name with its \\hh escapes undone."""
    return re.sub(r'\\([0-9a-f]{2})', lambda m: chr(int(m.group(1), 16)), name)


def main(path, listed):
    listed = {n.replace('.', ' ').replace('?', ',').replace('#', '&') for n in listed}
    types, sigs, bodies, imports, table = {}, {}, {}, set(), []
    current = None
    state = None
    with open(path) as wat:
        for line in wat:
            if line.startswith(' (func '):
                m = HEADER.match(line)
                current = m.group(1)
                sigs[current] = signature(m.group(2))
                bodies[current] = []
                continue
            if line.startswith('  '):
                if current is not None:
                    bodies[current].append(line)
                continue
            current = None
            m = TYPE.match(line)
            if m:
                types[m.group(1)] = signature(m.group(2))
            m = IMPORT.match(line)
            if m:
                imports.add(m.group(1))
                sigs[m.group(1)] = signature(m.group(2))
            if line.startswith(' (elem '):
                table += re.findall(r'\$(\S+?)(?=[ )])', line.split(')', 1)[1])
    stop = ''.join(bodies.get('asyncify_stop_unwind', []))
    m = re.search(r'\(global\.set \$(\S+)', stop)
    if not m:
        sys.exit('asyncify_check: no asyncify_stop_unwind in ' + path)
    state = re.compile(r'\(global\.[gs]et \$' + re.escape(m.group(1)) + r'\b')
    instrumented = {name for name, body in bodies.items()
                    if not name.startswith('asyncify_') and state.search(''.join(body))}
    can_wait = instrumented | WAITS
    waiting_types = {sigs[f] for f in table if f in can_wait}
    missing = []
    for name, body in bodies.items():
        if name.startswith('asyncify_') or demangle(name) in listed:
            continue
        text = ''.join(body)
        why = [] if name in instrumented else [c for c in CALL.findall(text) if c in can_wait]
        if not checked(demangle(name)):
            if why:
                missing.append((demangle(name), sorted(set(why))))
            continue
        why += ['indirect ' + t for t in INDIRECT.findall(text) if types[t] in waiting_types]
        why += [c for c in CALL.findall(text)
                if c.startswith('invoke_') and invoke_signature(c) in waiting_types]
        if why:
            missing.append((demangle(name), sorted(set(why))))
    for name, why in missing:
        print(f'{name}\t(calls {", ".join(why)})')
    if missing:
        return 1
    print(f'asyncify: {len(instrumented)} instrumented, every indirect path to a wait instrumented')
    return 0


if __name__ == '__main__':
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2:]))
