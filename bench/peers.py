"""The timing of bench/peers, run on its X server: see bench/peers."""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
POLL = 0.01  # seconds between looks at the processes' CPU time
BUSY = 0.002  # CPU seconds within one look that count as work
IDLE = 1.0  # seconds without work that count as idle
TIMEOUT = 120.0


def tree_pids(root):
    """`root` and every process it started, and they in turn."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    ppid = int(f.read().rsplit(")", 1)[1].split()[1])
                children.setdefault(ppid, []).append(int(entry))
            except (OSError, IndexError, ValueError):
                pass
    pids, todo = [], [root]
    while todo:
        pid = todo.pop()
        pids.append(pid)
        todo.extend(children.get(pid, []))
    return pids


def cpu_seconds(pids):
    total = 0
    for pid in pids:
        try:
            for task in os.listdir(f"/proc/{pid}/task"):
                with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                    total += int(f.read().split()[0])
        except OSError:
            pass
    return total / 1e9


def peak_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def has_window(pid):
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                         capture_output=True, text=True)
    return bool(out.stdout.strip())


def time_once(cmd):
    """Seconds from the start to the last work before the program went idle
    with its window showing, and the peak memory (KiB) of its largest process."""
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)
    try:
        pids, last_work, shown, used = [proc.pid], start, False, 0.0
        looks = 0
        while time.perf_counter() - start < TIMEOUT:
            time.sleep(POLL)
            looks += 1
            if looks % 10 == 1:
                pids = tree_pids(proc.pid)
            now = time.perf_counter()
            cpu = cpu_seconds(pids)
            if cpu - used > BUSY:
                last_work = now
            used = cpu
            if not shown and looks % 3 == 0:
                shown = has_window(proc.pid)
            if shown and now - last_work > IDLE:
                return last_work - start, max(peak_kb(p) for p in pids)
        raise RuntimeError(f"{cmd[0]}: not idle with a window within {TIMEOUT:.0f} s")
    finally:
        os.killpg(proc.pid, 9)
        proc.wait()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("strandel")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("files", nargs="*")
    args = ap.parse_intermixed_args()
    files = [os.path.abspath(f) for f in args.files] or [os.path.join(HERE, "inputs", "wide.txt")]
    floor = os.path.join(os.path.dirname(os.path.dirname(args.strandel)), "bench",
                         "strandel_floor")
    term = ["xterm", "-geometry", "120x50", "-e"]
    peers = {
        "Strandel": [args.strandel],
        "vim": term + ["vim", "-u", "NONE", "-N", "-i", "NONE"],
        "less": term + ["less"],
        "glogg": ["glogg"],
        "okteta": ["okteta"],
        "ghex": ["ghex"],
    }
    print(f"{'program':10} {'file':16} {'seconds':>8} {'peak MB':>8}   (median of {args.runs}; "
          f"load average {os.getloadavg()[0]:.1f})")
    for path in files:
        for name, cmd in peers.items():
            tool = cmd[0] if cmd[0] != "xterm" else cmd[4]
            if not shutil.which(tool) or (cmd[0] == "xterm" and not shutil.which("xterm")):
                print(f"{name:10} {os.path.basename(path):16} not installed")
                continue
            times, peaks = [], []
            for _ in range(args.runs):
                if os.path.exists(floor):  # memory at hand, as in bench/run's primed runs
                    subprocess.run([floor, "prime", "256"], check=True)
                t, kb = time_once(cmd + [path])
                times.append(t)
                peaks.append(kb)
            print(f"{name:10} {os.path.basename(path):16} {statistics.median(times):8.3f} "
                  f"{statistics.median(peaks) / 1024:8.1f}", flush=True)
    print(f"(load average {os.getloadavg()[0]:.1f} at the end)")


if __name__ == "__main__":
    sys.exit(main())
