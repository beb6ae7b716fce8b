#!/bin/sh
# The first and only program of a test machine (/init of its initramfs, run
# by busybox's sh). It mounts what a console program expects, loads the
# modules the machine needs, mounts the host's share at /share and runs
# /share/run.sh on the first console, then powers the machine off, so that a
# test on the host gets its answer from the share and the end of QEMU.
#
# Everything said here goes to the serial line, which the host keeps in a
# log; lines starting "machine: " are the ones tests wait for.
#
# scripts/machines.sh reads the two lists below to know which of the kernel's
# modules to put in the initramfs (with the modules they depend on); it skips
# those the kernel has built in, and lists the rest in /etc/machine-modules.
# MODULES_amd64="virtio_pci 9pnet_virtio 9p vfb evdev joydev uinput"
# MODULES_arm64="virtio_pci virtio_gpu virtio_input 9pnet_virtio 9p evdev joydev uinput"

/bin/busybox --install -s
export PATH=/usr/local/bin:/sbin:/bin:/usr/sbin:/usr/bin
export HOME=/root TERM=linux
umask 022

case $(uname -m) in
aarch64) MACHINE_ARCH=arm64 MACHINE_SERIAL=/dev/ttyAMA0 ;;
*) MACHINE_ARCH=amd64 MACHINE_SERIAL=/dev/ttyS0 ;;
esac
export MACHINE_ARCH MACHINE_SERIAL

# Says a line on the serial line with the guest's uptime in front.
say() {
    read -r up _ </proc/uptime
    echo "machine: [$up] $*"
}

# Powers off at once: nothing here needs an orderly shutdown, and the share's
# writes are already on the host (9p writes through).
power_off() {
    say "powering off"
    sync
    poweroff -f
}

mkdir -p /proc /sys /dev /share /tmp /run /root
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
mkdir -p /dev/pts /dev/shm
mount -t devpts devpts /dev/pts
mount -t tmpfs tmpfs /dev/shm
mount -t tmpfs tmpfs /tmp
mount -t tmpfs tmpfs /run
say "init started on $MACHINE_ARCH, kernel $(uname -r)"

# The virtual frame buffer must be told to exist (vfb_enable) and given room
# for the game's largest virtual screen: 1600x1638 at 16 bits is 5.2 MB.
while read -r module; do
    case $module in
    vfb) modprobe vfb vfb_enable=1 videomemorysize=8388608 ;;
    *) modprobe "$module" ;;
    esac || say "module $module did not load"
done </etc/machine-modules

# The frame buffer of a display card appears when its driver has probed it;
# wait a little for it rather than let run.sh find no /dev/fb0.
i=0
while [ ! -e /dev/fb0 ] && [ $i -lt 50 ]; do
    sleep 0.1
    i=$((i + 1))
done
[ -e /dev/fb0 ] || say "no /dev/fb0"

if ! mount -t 9p -o trans=virtio,version=9p2000.L,msize=262144 share /share; then
    say "share not mounted"
    power_off
fi
rm -f /share/run.status
say "ready"

if [ -f /share/run.sh ]; then
    cd /share || power_off
    # A session of its own whose controlling terminal is tty1, as a program
    # started from a login on the console has: the game's console code takes
    # the keyboard and the display from its terminal. The background job is
    # not a process group leader, so setsid needs no fork and $! is the
    # script's shell, whose status wait gives.
    setsid sh -c 'exec sh /share/run.sh </dev/tty1 >/dev/tty1 2>&1' &
    wait $!
    status=$?
    echo "$status" >/share/run.status
    say "run.sh exited $status"
else
    say "no /share/run.sh"
fi
power_off
