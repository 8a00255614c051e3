"""A small source tree written to a temporary folder for the tree checks' tests."""
import os
import shutil
import tempfile


def make_fixture_tree(test, prefix, table, base, changes):
    """Writes cmake/layers.txt holding `table` and the files of `base` with `changes` laid over
    them; the folder is removed when `test` ends. Returns the folder."""
    root = tempfile.mkdtemp(prefix=prefix)
    test.addCleanup(shutil.rmtree, root)
    files = dict(base)
    files.update(changes)
    os.makedirs(os.path.join(root, 'cmake'))
    with open(os.path.join(root, 'cmake', 'layers.txt'), 'w') as layers:
        layers.write(table)
    for name, text in files.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w') as f:
            f.write(text)
    return root
