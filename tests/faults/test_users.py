#!/usr/bin/env python3
"""Saving among several users, on a real small tmpfs: a group member saves a shared file, set-ID and
capability files written in place, the copy of the old content left for the file's owner, a link
planted in a sticky folder (as the last part or on the way), a folder made read-only during a run.
The users are real (setpriv), so this needs the real root: it re-runs itself in a private mount
namespace (unshare --mount) and is skipped elsewhere.

Run: test_users.py --exe PATH/zuduvaro-export [unittest arguments]
"""
import os
import shutil
import subprocess
import tempfile
import time
import unittest

import as_root
from as_root import real_root

EXE = None
OWNER, MEMBER, OTHER, GROUP, NOBODY = 1000, 1001, 1002, 2000, 65534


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

    def old_file(self, target, group, mode, second=None):
        """target alone in its folder, holding "OLD", the owner's, of group and mode; with a second
        name when second is given."""
        folder = os.path.dirname(target)
        for name in os.listdir(folder):
            os.remove(os.path.join(folder, name))
        with open(target, "wb") as f:
            f.write(b"OLD")
        os.chown(target, OWNER, group)
        os.chmod(target, mode)
        if second:
            os.link(target, second)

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
                self.old_file(target, GROUP, 0o660)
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

    def test_a_folder_link_planted_on_the_way_is_refused_as_the_last_part_is(self):
        share = self.folder("share", OWNER, OWNER, 0o1777)
        victim = self.folder("victim", 0, 0, 0o700)
        with open(os.path.join(victim, "report.xml"), "wb") as f:
            f.write(b"ROOT'S")
        link = os.path.join(share, "reports")
        # Whose link: another user's is never followed on the way; root's own and the sticky
        # folder owner's are, as the kernel's protected_symlinks rule would (whether it is on or off).
        for link_owner, followed in ((NOBODY, False), (0, True), (OWNER, True)):
            for name in ("report.xml", "new/report.xml"):
                with self.subTest(link_owner=link_owner, name=name):
                    os.symlink(victim, link)
                    os.lchown(link, link_owner, link_owner)
                    result = run(["--format", "xml", "--game", "keno", os.path.join(link, name)], (), self.env)
                    if followed:
                        self.assertEqual(result.returncode, 0, result.stderr)
                        self.assertTrue(read(os.path.join(victim, name)).startswith(b"<?xml"))
                    else:
                        self.assertEqual(result.returncode, 1)
                        err = result.stderr.decode()
                        if name == "report.xml":
                            self.assertIn('"%s" is a symbolic link' % link, err)
                            self.assertIn("not followed", err)
                        else:
                            self.assertIn('Directory "%s/new" not found and cannot be created' % link, err)
                        self.assertEqual(read(os.path.join(victim, "report.xml")), b"ROOT'S")
                        self.assertEqual(os.listdir(victim), ["report.xml"])
                    self.assertTrue(os.path.islink(link))
                    os.remove(link)
                    shutil.rmtree(os.path.join(victim, "new"), True)
                    with open(os.path.join(victim, "report.xml"), "wb") as f:
                        f.write(b"ROOT'S")
        self.assertEqual(os.listdir(share), [])

    def test_an_in_place_save_keeps_set_id_bits_and_capabilities_or_refuses_before_writing(self):
        shared = self.folder("shared", OWNER, GROUP, 0o2770)
        target = os.path.join(shared, "tool")
        second = os.path.join(shared, "second-name")
        member, owner = as_user(MEMBER, [GROUP]), as_user(OWNER, [GROUP], GROUP)
        owner_outside = as_user(OWNER)  # not a member of the file's group
        # what, who saves, mode, group, capabilities, two names, whether it is saved
        cases = [
            ("a member saves the owner's set-user-ID file", member, 0o4770, GROUP, None, False, False),
            ("the owner saves its set-user-ID file of two names", owner, 0o4750, GROUP, None, True, True),
            ("the owner saves its set-group-ID file", owner, 0o2750, GROUP, None, False, True),
            ("the owner outside the group saves its set-group-ID file", owner_outside, 0o2750, GROUP, None, False,
             False),
            ("a member saves the owner's file with capabilities", member, 0o770, GROUP, "cap_net_raw=ep", False,
             False),
            ("root saves a file with capabilities", [], 0o755, GROUP, "cap_net_raw=ep", False, True),
            ("root saves a file with capabilities and two names", [], 0o755, GROUP, "cap_net_raw=ep", True, True),
        ]
        for what, user, mode, group, caps, linked, saved in cases:
            with self.subTest(what):
                self.old_file(target, group, mode)
                if caps:
                    subprocess.run(["setcap", caps, target], check=True)
                if linked:
                    os.link(target, second)
                inode = os.stat(target).st_ino
                result = run(["--format", "xml", "--game", "sportka", target], user, self.env)
                st = os.stat(target)
                self.assertEqual((st.st_uid, st.st_gid, st.st_mode & 0o7777), (OWNER, group, mode))
                if caps:
                    self.assertIn("cap_net_raw=ep", subprocess.run(["getcap", target], capture_output=True,
                                                                   text=True).stdout)
                if saved:
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertTrue(read(target).startswith(b"<?xml"))
                else:
                    self.assertEqual(result.returncode, 1)
                    self.assertIn("set-user-ID or set-group-ID" if not caps else "capabilities",
                                  result.stderr.decode())
                    self.assertIn("It is left as it was.", result.stderr.decode())
                    self.assertEqual(read(target), b"OLD")
                    self.assertEqual(st.st_ino, inode)
                self.assertEqual(sorted(os.listdir(shared)), sorted(["tool"] + (["second-name"] if linked else [])))
                self.assertEqual(os.listdir(self.tmp), [])

    def small_disk(self, name):
        """A tmpfs of its own, to be filled; resize(pages) sets its size."""
        folder = self.folder(name, OWNER, GROUP, 0o2770)
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=16m,mode=2770,uid=%d,gid=%d" % (OWNER, GROUP), "tmpfs",
                        folder], check=True)
        self.addCleanup(subprocess.run, ["umount", "-l", folder])

        def resize(free_pages):
            fs = os.statvfs(folder)
            used = (fs.f_blocks - fs.f_bfree) * fs.f_frsize // 4096
            subprocess.run(["mount", "-o", "remount,size=%d" % ((used + free_pages) * 4096), folder], check=True)
        return folder, resize

    def test_a_failed_in_place_save_puts_back_the_set_user_id_bit_with_the_old_content(self):
        disk, resize = self.small_disk("disk")
        target = os.path.join(disk, "tool")
        self.old_file(target, GROUP, 0o4750, second=os.path.join(disk, "second-name"))
        new_pages = len(run(["--format", "xml", "--game", "keno", "--fields", "100", "--numbers", "10", "-"]).stdout) // 4096 + 1
        # Room for the finished file beside it and the copy of the old bytes, not for writing it in place.
        resize(new_pages + 1 + new_pages // 2)
        result = run(["--format", "xml", "--game", "keno", "--fields", "100", "--numbers", "10", target],
                     as_user(OWNER, [GROUP], GROUP), self.env)
        self.assertEqual(result.returncode, 1)
        self.assertIn("No space left on device", result.stderr.decode())
        self.assertNotIn("could not be kept", result.stderr.decode())
        self.assertEqual(read(target), b"OLD")
        self.assertEqual(os.stat(target).st_mode & 0o7777, 0o4750)
        self.assertEqual(sorted(os.listdir(disk)), ["second-name", "tool"])

    def test_a_copy_of_the_old_content_left_behind_is_readable_by_the_files_owner(self):
        disk, resize = self.small_disk("disk")
        target = os.path.join(disk, "t.xml")
        # Old content with holes: its copy, and putting it back, take far more room than it uses.
        with open(target, "wb") as f:
            f.write(b"o" * 4096)
            f.truncate(1024 * 1024)
        os.chown(target, OWNER, GROUP)
        os.chmod(target, 0o640 | 0o020)
        new_pages = len(run(["--format", "xml", "--game", "keno", "--fields", "100", "--numbers", "10", "-"]).stdout) // 4096 + 1
        resize(new_pages + 256 + 2)
        # A member of the group saves the owner's file: written in place, a private copy first.
        result = run(["--format", "xml", "--game", "keno", "--fields", "100", "--numbers", "10", target],
                     as_user(MEMBER, [GROUP]), self.env)
        self.assertEqual(result.returncode, 1)
        err = result.stderr.decode()
        self.assertIn("Its previous content is kept in", err)
        kept = err.split('Its previous content is kept in "')[1].split('"')[0]
        self.assertEqual(os.path.dirname(kept), disk)
        self.assertEqual(os.stat(kept).st_gid, GROUP)
        owner_reads = subprocess.run(as_user(OWNER) + ["cat", kept], capture_output=True)
        self.assertEqual(owner_reads.returncode, 0, owner_reads.stderr)
        self.assertEqual(owner_reads.stdout, b"o" * 4096 + bytes(1024 * 1024 - 4096))
        other_reads = subprocess.run(as_user(OTHER) + ["cat", kept], capture_output=True)
        self.assertNotEqual(other_reads.returncode, 0)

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
    def set_exe(path):
        global EXE
        EXE = path

    as_root.main(set_exe)
