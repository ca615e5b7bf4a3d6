"""What the fault tests that need the real root share: whether this is the real root, and a main that
runs the tests in a private mount namespace of their own (unshare --mount), so that what they mount
stays there."""
import os
import sys
import unittest

IN_NAMESPACE = "ZUDUVARO_TEST_NAMESPACE"


def real_root():
    if os.geteuid() != 0:
        return False
    try:
        with open("/proc/self/uid_map") as f:
            return f.read().split() == ["0", "0", "4294967295"]
    except OSError:
        return False


def main(set_exe):
    """Run: SCRIPT --exe PATH/zuduvaro-export [unittest arguments]; set_exe receives the program."""
    if len(sys.argv) < 3 or sys.argv[1] != "--exe":
        sys.exit("usage: %s --exe PATH [unittest arguments]" % os.path.basename(sys.argv[0]))
    set_exe(os.path.abspath(sys.argv[2]))
    if real_root() and not os.environ.get(IN_NAMESPACE):
        os.environ[IN_NAMESPACE] = "1"
        os.execvp("unshare", ["unshare", "--mount", "--propagation", "private", sys.executable] + sys.argv)
    unittest.main(module="__main__", argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
