#!/usr/bin/env python3
"""A disk that dies under an export, a clean-up that cannot finish, a temporary folder that cannot
hold the spool: the run still ends soon, with an honest status and its reason. Real file systems: an
ext4 image on a loop device (errors=remount-ro, turned read-only through
/sys/fs/ext4/*/trigger_fs_error), immutable files (chattr +i), small tmpfs mounts. This needs the
real root: it re-runs itself in a private mount namespace (unshare --mount) and is skipped elsewhere.

Run: test_disks.py --exe PATH/zuduvaro-export [unittest arguments]
"""
import os
import random
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

import as_root
from as_root import real_root

EXE = None
NOBODY = 65534
# However the disk behaves, a run ends within this (it once went on for minutes).
PROMPTLY = 30


def strace_usable():
    try:
        return subprocess.run(["strace", "-qq", "-o", os.devnull, "true"], capture_output=True).returncode == 0
    except OSError:
        return False


def ticket_csv(rows):
    r = random.Random(3)
    lines = ["KENO," + ",".join("%d. číslo" % i for i in range(1, 11))]
    lines += ["Pole %d," % n + ",".join(str(r.randint(1, 70)) for _ in range(10)) for n in range(1, rows)]
    return ("\r\n".join(lines) + "\r\n").encode("utf-8")


def read(path):
    with open(path, "rb") as f:
        return f.read()


@unittest.skipUnless(real_root(), "needs the real root (loop devices, ext4 images, chattr, mounts)")
class Disks(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp()
        os.chmod(cls.work, 0o755)  # the table is read by other users too
        cls.csv = os.path.join(cls.work, "big.csv")
        with open(cls.csv, "wb") as f:
            f.write(ticket_csv(100000))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, True)

    def mount_ext4(self, size="96M", options="errors=remount-ro"):
        """A fresh ext4 file system on a loop device; returns its folder and its name under /sys/fs/ext4."""
        if not os.path.exists("/dev/loop-control"):
            self.skipTest("no loop devices here")
        image = tempfile.mktemp(dir=self.work, suffix=".img")
        folder = tempfile.mkdtemp(dir=self.work)
        subprocess.run(["truncate", "-s", size, image], check=True)
        subprocess.run(["mkfs.ext4", "-q", "-F", "-E", "nodiscard", image], check=True)
        subprocess.run(["mount", "-o", "loop," + options, image, folder], check=True)
        self.addCleanup(os.remove, image)
        self.addCleanup(subprocess.run, ["umount", "-l", folder])
        device = subprocess.run(["findmnt", "-no", "SOURCE", folder], capture_output=True, text=True).stdout.strip()
        return folder, os.path.basename(device)

    def mount_tmpfs(self, size):
        folder = tempfile.mkdtemp(dir=self.work)
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%s,mode=0777" % size, "tmpfs", folder], check=True)
        self.addCleanup(subprocess.run, ["umount", "-l", folder])
        return folder

    def test_a_file_system_that_turns_read_only_mid_export_ends_the_run_at_once(self):
        # The formats put together in a scratch folder on that disk, which cannot be removed then.
        for fmt in ("ods", "odt", "docx"):
            with self.subTest(fmt=fmt):
                disk, device = self.mount_ext4()
                tmp, out = os.path.join(disk, "tmp"), os.path.join(disk, "out")
                os.mkdir(tmp)
                os.mkdir(out)
                target = os.path.join(out, "t." + fmt)
                with open(target, "wb") as f:
                    f.write(b"OLD")
                process = subprocess.Popen([EXE, "--format", fmt, self.csv, target], stderr=subprocess.PIPE,
                                           env=dict(os.environ, TMPDIR=tmp))
                # Under way: the package's scratch folder is there.
                deadline = time.monotonic() + PROMPTLY
                while not os.listdir(tmp) and time.monotonic() < deadline:
                    time.sleep(0.005)
                time.sleep(0.1)
                self.assertIsNone(process.poll(), "the export ended before the disk failed")
                with open("/sys/fs/ext4/%s/trigger_fs_error" % device, "w") as f:
                    f.write("1")
                try:
                    _, err = process.communicate(timeout=PROMPTLY)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.communicate()
                    self.fail("the run went on after the file system turned read-only")
                self.assertEqual(process.returncode, 1, err)
                self.assertIn("Read-only file system", err.decode())
                self.assertEqual(read(target), b"OLD")

    def test_a_signal_during_the_removal_ends_the_run(self):
        if not strace_usable():
            self.skipTest("strace cannot trace here")
        tmp = tempfile.mkdtemp(dir=self.work)
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=sig.name):
                trace = os.path.join(self.work, "trace")
                if os.path.exists(trace):
                    os.remove(trace)
                # Every removal of a name takes half a second: a slow disk, a large tree.
                process = subprocess.Popen(
                    ["strace", "-f", "-qq", "-o", trace, "-e", "trace=unlinkat", "-e",
                     "inject=unlinkat:delay_enter=500000", EXE, "--format", "ods", "--game", "keno",
                     os.path.join(self.work, "t.ods")], stderr=subprocess.PIPE,
                    # LeakSanitizer (a sanitizer build) cannot work under strace.
                    env=dict(os.environ, TMPDIR=tmp,
                             ASAN_OPTIONS=(os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0").lstrip(":")))
                deadline = time.monotonic() + PROMPTLY
                while time.monotonic() < deadline and process.poll() is None:
                    if os.path.exists(trace):
                        with open(trace) as f:
                            if "unlinkat(" in f.read():
                                break
                    time.sleep(0.01)
                self.assertIsNone(process.poll(), "the run ended before removing its scratch folder")
                with open("/proc/%d/task/%d/children" % (process.pid, process.pid)) as f:
                    program = int(f.read().split()[0])
                time.sleep(0.1)
                os.kill(program, sig)
                try:
                    process.communicate(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.communicate()
                    self.fail("the signal did not end the run")
                self.assertEqual(process.returncode, -sig)
                # What stayed goes with the next run, whose clean-up finds its lock free.
                result = subprocess.run([EXE, "--format", "odt", "--game", "keno", os.path.join(self.work, "u.odt")],
                                        env=dict(os.environ, TMPDIR=tmp), capture_output=True)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(os.listdir(tmp), [])

    def test_a_left_over_folder_that_cannot_be_removed_does_not_hold_a_later_run(self):
        disk, _ = self.mount_ext4(size="32M", options="errors=continue")
        tmp = os.path.join(disk, "tmp")
        # Left by a run that ended long ago (no such process), an immutable file two levels down.
        left = os.path.join(tmp, "zuduvaro-package-%d-AbCdEf" % (2 ** 22 + 17))
        os.makedirs(os.path.join(left, "a", "b"))
        for name in ("a/b/stuck.xml", "a/gone.xml", "gone.xml"):
            with open(os.path.join(left, name), "w") as f:
                f.write("x")
        subprocess.run(["chattr", "+i", os.path.join(left, "a/b/stuck.xml")], check=True)
        self.addCleanup(subprocess.run, ["chattr", "-i", os.path.join(left, "a/b/stuck.xml")])
        for fmt in ("ods", "docx"):
            with self.subTest(fmt=fmt):
                result = subprocess.run([EXE, "--format", fmt, "--game", "keno", os.path.join(disk, "t." + fmt)],
                                        env=dict(os.environ, TMPDIR=tmp), capture_output=True, timeout=PROMPTLY)
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                # What could go went; the rest waits for whoever made it immutable.
                self.assertEqual(os.listdir(tmp), [os.path.basename(left)])
                self.assertEqual(sorted(os.listdir(left)), ["a"])
                self.assertEqual(os.listdir(os.path.join(left, "a", "b")), ["stuck.xml"])

    def test_a_temporary_folder_that_cannot_hold_the_spool_of_standard_output_is_named(self):
        full = self.mount_tmpfs("64k")
        closed = tempfile.mkdtemp(dir=self.work)
        os.chmod(closed, 0o755)
        cases = [(full, [], "No space left on device"),
                 (closed, ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups", "--"],
                  "Permission denied")]
        for tmp, user, reason in cases:
            for fmt in ("xml", "ods"):
                with self.subTest(reason=reason, fmt=fmt):
                    result = subprocess.run(user + [EXE, "--format", fmt, self.csv, "-"], capture_output=True,
                                            env=dict(os.environ, TMPDIR=tmp))
                    self.assertEqual(result.returncode, 1)
                    self.assertEqual(result.stdout, b"")
                    message = result.stderr.decode().strip()
                    if fmt == "ods" and reason == "No space left on device":
                        # The package's parts, put together in the same folder, fill it first.
                        self.assertTrue(message.endswith('%s (in the temporary folder "%s")' % (reason, tmp)), message)
                    else:
                        self.assertEqual(message, 'Cannot write to standard output: cannot spool the export in the '
                                                  'temporary folder "%s": %s' % (tmp, reason))
                    self.assertEqual(os.listdir(tmp), [])


if __name__ == "__main__":
    def set_exe(path):
        global EXE
        EXE = path

    as_root.main(set_exe)
