#!/usr/bin/env python3
"""The game's own process started on each hostile input of tests/e2e/hostile_input_test.cpp.

For each input the test binary prepares a data folder (and keeps serving what the input serves
over the web); the game then runs headless on it, paced to the wall clock as on a phone, for a
while. Each run must reach "Active!", end on its own with status 0, and keep its peak resident
memory within the headless budget.

  tools/hostile_start_check.py --tests build/release/tests/tests_e2e \\
      --game build/release/room_renovation [--seconds 20] [--budget-mib 32] [--jobs 4]
"""
import argparse
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile
import time

CASE_FILTER = "Inputs/HostileInput.*"
CASE_TEST = "theGameStartsReachesActiveAndPlaysOn"


def list_cases(tests):
    out = subprocess.run([tests, "--gtest_list_tests", "--gtest_filter=" + CASE_FILTER],
                         check=True, capture_output=True, text=True).stdout
    return re.findall(r"^  " + CASE_TEST + r"/(\w+)", out, re.M)


def run_case(args, case, work):
    folder = os.path.join(work, case)
    os.makedirs(folder)
    env = dict(os.environ, RR_HOSTILE_PREPARE_ONLY=folder, RR_HOSTILE_SERVE="1")
    server = subprocess.Popen([args.tests, "--gtest_filter=Inputs/HostileInput.%s/%s" % (CASE_TEST, case)],
                              env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + 60
        while not os.path.exists(folder + ".ready"):
            if server.poll() is not None or time.monotonic() > deadline:
                return case, None, None, "the test binary did not prepare the folder"
            time.sleep(0.05)
        log_path = os.path.join(work, case + ".log")
        with open(log_path, "wb") as log:
            game = subprocess.Popen([args.game, "--headless", "--real-time", "--seconds", str(args.seconds),
                                     "--data-dir", folder],
                                    stdout=log, stderr=subprocess.STDOUT,
                                    env=dict(os.environ, RR_HOST_LOOKUP="found"))
            _, status, usage = os.wait4(game.pid, 0)
            game.returncode = os.waitstatus_to_exitcode(status)
        peak_mib = usage.ru_maxrss / 1024.0
        with open(log_path, "rb") as log:
            text = log.read().decode("utf-8", "replace")
        problem = ""
        if game.returncode != 0:
            problem = "the game ended with status %d" % game.returncode
        elif "Active!" not in text:
            problem = "the game never logged Active!"
        elif peak_mib > args.budget_mib:
            problem = "peak %.1f MiB is over the %.0f MiB budget" % (peak_mib, args.budget_mib)
        if problem:
            problem += "; last lines:\n    " + "\n    ".join(text.splitlines()[-15:])
        return case, peak_mib, game.returncode, problem
    finally:
        open(folder + ".done", "w").close()
        try:
            server.wait(timeout=30)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tests", required=True, help="the e2e test binary (tests_e2e)")
    parser.add_argument("--game", required=True, help="the game's executable")
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--budget-mib", type=float, default=32)
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()

    cases = list_cases(args.tests)
    if not cases:
        print("no hostile inputs listed by " + args.tests)
        return 1
    failed = 0
    with tempfile.TemporaryDirectory(prefix="rr-hostile-start-") as work:
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            results = list(pool.map(lambda c: run_case(args, c, work), cases))
    print("%-30s %9s" % ("input", "peak MiB"))
    for case, peak, _, problem in results:
        print("%-30s %9s  %s" % (case, "-" if peak is None else "%.1f" % peak, "ok" if not problem else "FAILED"))
        if problem:
            failed += 1
            print("  " + problem)
    print("%-30s %9.1f" % ("(budget)", args.budget_mib))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
