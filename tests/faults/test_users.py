#!/usr/bin/env python3
"""Saving among several users, on a real small tmpfs: a group member saves a shared file, a link
planted in a sticky folder, a folder made read-only during a run. The users are real (setpriv), so
this needs the real root: it re-runs itself in a private mount namespace (unshare --mount) and is
skipped elsewhere.

Run: test_users.py --exe PATH/zuduvaro-export [unittest arguments]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

EXE = None
OWNER, MEMBER, OTHER, GROUP, NOBODY = 1000, 1001, 1002, 2000, 65534
IN_NAMESPACE = "ZUDUVARO_USERS_NAMESPACE"


def real_root():
    if os.geteuid() != 0:
        return False
    try:
        with open("/proc/self/uid_map") as f:
            return f.read().split() == ["0", "0", "4294967295"]
    except OSError:
        return False


def as_user(uid, groups=(), gid=None):
    gid = uid if gid is None else gid
    return ["setpriv", "--reuid=%d" % uid, "--regid=%d" % gid,
            "--groups=" + ",".join(str(g) for g in groups) if groups else "--clear-groups", "--"]


def run(args, user=(), env=None):
    return subprocess.run(list(user) + [EXE] + args, capture_output=True, env=env)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def getfacl(path):
    return subprocess.run(["getfacl", "--absolute-names", "--omit-header", "--numeric", path],
                          capture_output=True, text=True, check=True).stdout


@unittest.skipUnless(real_root(), "needs the real root (other users, chown, a private mount namespace)")
class Users(unittest.TestCase):
    def setUp(self):
        self.top = tempfile.mkdtemp()
        os.chmod(self.top, 0o755)
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64m,mode=0755", "tmpfs", self.top], check=True)
        self.addCleanup(shutil.rmtree, self.top, True)
        self.addCleanup(subprocess.run, ["umount", "-l", self.top])
        self.tmp = self.path("tmp-scratch")
        os.mkdir(self.tmp)
        os.chmod(self.tmp, 0o1777)
        self.env = dict(os.environ, TMPDIR=self.tmp)

    def path(self, *names):
        return os.path.join(self.top, *names)

    def folder(self, name, uid, gid, mode):
        os.mkdir(self.path(name))
        os.chown(self.path(name), uid, gid)
        os.chmod(self.path(name), mode)
        return self.path(name)

    def test_a_save_keeps_owner_group_mode_acl_attributes_and_links(self):
        shared = self.folder("shared", OWNER, GROUP, 0o2770)
        target = os.path.join(shared, "t.xml")
        second = os.path.join(shared, "second-name.xml")
        cases = [
            ("a group member saves the owner's file", as_user(MEMBER, [GROUP]), False),
            ("root saves it", [], False),
            ("the owner saves a file with two names", as_user(OWNER, [GROUP], GROUP), True),
        ]
        for what, user, linked in cases:
            with self.subTest(what):
                for name in os.listdir(shared):
                    os.remove(os.path.join(shared, name))
                with open(target, "wb") as f:
                    f.write(b"OLD")
                os.chown(target, OWNER, GROUP)
                os.chmod(target, 0o660)
                subprocess.run(["setfacl", "-m", "u:%d:r--,g::---,g:%d:rw-" % (OTHER, GROUP), target], check=True)
                os.setxattr(target, "user.note", b"kept")
                if linked:
                    os.link(target, second)
                acl, inode = getfacl(target), os.stat(target).st_ino

                result = run(["--format", "xml", "--game", "sportka", target], user, self.env)
                self.assertEqual(result.returncode, 0, result.stderr)
                st = os.stat(target)
                self.assertEqual((st.st_uid, st.st_gid, st.st_mode & 0o7777), (OWNER, GROUP, 0o660))
                self.assertEqual(getfacl(target), acl)
                self.assertEqual(os.getxattr(target, "user.note"), b"kept")
                if linked or user:
                    self.assertEqual(st.st_ino, inode, "written in place")
                owner_reads = subprocess.run(as_user(OWNER, [], GROUP) + ["cat", target], capture_output=True)
                self.assertEqual(owner_reads.returncode, 0, owner_reads.stderr)
                self.assertTrue(owner_reads.stdout.startswith(b"<?xml"))
                if linked:
                    self.assertEqual(read(second), owner_reads.stdout)
                self.assertEqual(sorted(os.listdir(shared)), sorted(["t.xml"] + (["second-name.xml"] if linked else [])))
                self.assertEqual(os.listdir(self.tmp), [])

    def test_a_link_in_a_sticky_folder_is_followed_only_as_the_kernel_would(self):
        sticky = self.folder("tmp", OWNER, OWNER, 0o1777)
        private = self.folder("private", 0, 0, 0o700)
        victim = os.path.join(private, "report-of-root.xml")
        link = os.path.join(sticky, "report.xml")
        for link_owner, followed in ((NOBODY, False), (0, True), (OWNER, True)):
            with self.subTest(link_owner=link_owner):
                with open(victim, "wb") as f:
                    f.write(b"ROOT'S")
                os.symlink(victim, link)
                os.lchown(link, link_owner, link_owner)
                result = run(["--format", "xml", "--game", "keno", link], (), self.env)
                self.assertTrue(os.path.islink(link), "the link stays a link")
                if followed:
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertTrue(read(victim).startswith(b"<?xml"))
                else:
                    self.assertEqual(result.returncode, 1)
                    self.assertIn("symbolic link", result.stderr.decode())
                    self.assertIn("not followed", result.stderr.decode())
                    self.assertEqual(read(victim), b"ROOT'S")
                os.remove(link)
                self.assertEqual(os.listdir(sticky), [])

    def test_a_folder_made_read_only_during_the_run_names_the_reason(self):
        work = self.folder("work", OWNER, OWNER, 0o755)
        target = os.path.join(work, "t.ods")
        with open(target, "wb") as f:
            f.write(b"OLD")
        os.chown(target, OWNER, OWNER)
        csv = self.path("big.csv")
        with open(csv, "w") as f:
            f.write("KENO,1,2,3\n" + "".join("Pole %d,%d,%d,%d\n" % (n, n % 70, n % 69, n % 68) for n in range(1, 40000)))
        process = subprocess.Popen(as_user(OWNER) + [EXE, "--format", "ods", csv, target], env=self.env,
                                   stderr=subprocess.PIPE)
        deadline = time.monotonic() + 60
        while not os.listdir(self.tmp) and time.monotonic() < deadline and process.poll() is None:
            time.sleep(0.005)  # the package's scratch folder: the run has begun
        os.chmod(work, 0o555)
        _, err = process.communicate()
        self.assertEqual(process.returncode, 1, err)
        self.assertIn("Permission denied", err.decode())
        self.assertEqual(read(target), b"OLD")
        self.assertEqual(os.listdir(work), ["t.ods"])
        self.assertEqual(os.listdir(self.tmp), [])


if __name__ == "__main__":
    if len(sys.argv) < 3 or sys.argv[1] != "--exe":
        sys.exit("usage: test_users.py --exe PATH [unittest arguments]")
    EXE = os.path.abspath(sys.argv[2])
    if real_root() and not os.environ.get(IN_NAMESPACE):
        # Mounts stay in a mount namespace of this run's own.
        os.environ[IN_NAMESPACE] = "1"
        os.execvp("unshare", ["unshare", "--mount", "--propagation", "private", sys.executable] + sys.argv)
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
