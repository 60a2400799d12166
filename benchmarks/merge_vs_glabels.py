#!/usr/bin/env python3
"""Merge printing against gLabels 3, in one run on this machine.

  benchmarks/merge_vs_glabels.py [--lumenset build/bin/lumenset] [--runs 5] [--big 100000]

Writes 1,000 Japanese address records and gLabels' document for the same 30-label sheet (the
recipe in ../shared/anchors/glabels/make.py, run in a temporary folder), then merges them into a
PDF file with `lumenset merge examples/address_labels.qkx` and with `glabels-3-batch`, each --runs
times, and reports the median CPU time (user + system) of each. Then lumenset merges 1,000 and
--big records once more each and reports its peak memory (maximum resident set size) for both.
gLabels comes from the Debian package glabels (installed for this measurement only).
Exit status 0 when lumenset is at least 3 times faster and its peak memory for --big records at
most 1.5 times that for 1,000; 1 otherwise; 2 when something could not run.
"""
import argparse, os, shutil, statistics, subprocess, sys, tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
RECIPE = os.path.join(ROOT, "..", "shared", "anchors", "glabels", "make.py")


def measured(cmd, cwd):
    """Runs cmd and returns (cpu seconds, peak KiB) from the kernel's accounting of that child."""
    pid = os.fork()
    if pid == 0:
        os.chdir(cwd)
        null = os.open(os.devnull, os.O_WRONLY)
        os.dup2(null, 1)
        os.dup2(null, 2)
        try:
            os.execvp(cmd[0], cmd)
        finally:
            os._exit(127)
    _, status, usage = os.wait4(pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{' '.join(cmd)} failed with status {os.waitstatus_to_exitcode(status)}")
    return usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def pages(pdf):
    out = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
    return next((int(l.split()[1]) for l in out.splitlines() if l.startswith("Pages:")), -1)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--lumenset", default=os.path.join(ROOT, "build", "bin", "lumenset"))
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--big", type=int, default=100000)
    args = ap.parse_args()
    lumenset = os.path.abspath(args.lumenset)
    card = os.path.join(ROOT, "examples", "address_labels.qkx")
    if not os.path.exists(RECIPE):
        print(f"the gLabels recipe is missing: {RECIPE}", file=sys.stderr)
        return 2
    if not shutil.which("glabels-3-batch"):
        print("glabels-3-batch is not installed (apt-get install --no-install-recommends glabels)", file=sys.stderr)
        return 2

    work = tempfile.mkdtemp(prefix="merge-bench-")
    try:
        shutil.copy(RECIPE, work)
        subprocess.run([sys.executable, "make.py", "1000", "ja"], cwd=work, check=True)
        os.environ["QT_QPA_PLATFORM"] = "offscreen"
        ours = [lumenset, "merge", card, "--data", "addresses-ja.csv", "-o", "ours.pdf"]
        theirs = ["glabels-3-batch", "-o", "theirs.pdf", "address-5160-ja.glabels"]

        # Warm the font caches of both before measuring.
        measured(ours, work)
        measured(theirs, work)
        ours_cpu, theirs_cpu = [], []
        for _ in range(args.runs):
            ours_cpu.append(measured(ours, work)[0])
            theirs_cpu.append(measured(theirs, work)[0])
        ours_pages, theirs_pages = pages(os.path.join(work, "ours.pdf")), pages(os.path.join(work, "theirs.pdf"))

        _, small_rss = measured(ours, work)
        subprocess.run([sys.executable, "make.py", str(args.big), "ja"], cwd=work, check=True)
        big_cpu, big_rss = measured([lumenset, "merge", card, "--data", "addresses-ja.csv", "-o", "big.pdf"], work)
        big_pages = pages(os.path.join(work, "big.pdf"))

        ours_median, theirs_median = statistics.median(ours_cpu), statistics.median(theirs_cpu)
        speedup = theirs_median / ours_median if ours_median > 0 else float("inf")
        memory_ratio = big_rss / small_rss
        print(f"1,000 address labels, 30 per sheet, CPU time (user + system), median of {args.runs}:")
        print(f"  lumenset merge   {ours_median:6.3f} s   runs {' '.join(f'{t:.3f}' for t in ours_cpu)}   {ours_pages} pages")
        print(f"  glabels-3-batch  {theirs_median:6.3f} s   runs {' '.join(f'{t:.3f}' for t in theirs_cpu)}   {theirs_pages} pages")
        print(f"  lumenset is {speedup:.1f} times faster (goal: at least 3)")
        print("lumenset merge, peak memory (maximum resident set size):")
        print(f"  1,000 records       {small_rss / 1024:7.1f} MiB")
        print(f"  {args.big:,} records  {big_rss / 1024:7.1f} MiB   {big_cpu:.1f} s CPU, {big_pages} pages")
        print(f"  ratio {memory_ratio:.2f} (goal: at most 1.5)")
        return 0 if speedup >= 3 and memory_ratio <= 1.5 else 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
