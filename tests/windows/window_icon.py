"""Whether the icon a window shows is the game's: the _NET_WM_ICON that
xprop printed for it (given -f _NET_WM_ICON 32c) against the frames of the
game's .ico of the same sizes, pixel for pixel where either is opaque. Used
by tests/windows/test_full_screen.sh: python3 window_icon.py XPROP_OUTPUT ICO"""
import subprocess, sys
text, ico = open(sys.argv[1]).read(), sys.argv[2]
values = [int(v) for v in text.split("=", 1)[1].replace("\n", " ").split(",")]
sizes = subprocess.run(["convert", ico, "-format", "%w\n", "info:"], capture_output=True, text=True).stdout.split()
at, checked, worst = 0, 0, 0
while at + 2 <= len(values):
    w, h = values[at], values[at + 1]
    pixels = values[at + 2: at + 2 + w * h]
    at += 2 + w * h
    if str(w) not in sizes:
        continue
    frame = sizes.index(str(w))
    rgba = subprocess.run(["convert", f"{ico}[{frame}]", "rgba:-"], capture_output=True).stdout
    off = 0
    for i, argb in enumerate(pixels):
        a, r, g, b = argb >> 24 & 255, argb >> 16 & 255, argb >> 8 & 255, argb & 255
        R, G, B, A = rgba[4 * i: 4 * i + 4]
        if max(a, A) < 128:
            continue
        if abs(a - A) > 64 or max(abs(r - R), abs(g - G), abs(b - B)) > 24:
            off += 1
    print(f"  the window's {w}x{h} icon: {off} of {w * h} pixels differ from the game's")
    checked += 1
    worst = max(worst, off * 100 // (w * h))
sys.exit(0 if checked and worst < 5 else 1)
