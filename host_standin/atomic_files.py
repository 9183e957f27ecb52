"""Files that no reader ever finds half written. A whole file is written to a temporary file beside
it, which then takes its place. Rows are appended under a lock of the folder (fcntl on POSIX, msvcrt
on Windows), so that of two writers at once only one starts a new file with its header; an append
that fails is cut off again, so that the file ends with its last whole row."""
import contextlib
import os
import pathlib
import tempfile

try:
    import fcntl
except ImportError:  # Windows
    fcntl = None
    import msvcrt

LOCK_NAME = ".lock"  # in the folder of the files appended to
NEW_FILE_MODE = 0o644


def replace_file(path, data):
    """Writes the bytes `data` to `path` through a temporary file beside it: a reader finds the old
    file or the whole new one; when writing fails, the old file stays and no temporary file is left."""
    path = pathlib.Path(path)
    handle, temporary = tempfile.mkstemp(dir=path.parent, prefix=f".{path.name}.", suffix=".part")
    try:
        with open(handle, "wb", buffering=0) as file:
            write_all(file, data)
            os.fsync(file.fileno())
        os.chmod(temporary, os.stat(path).st_mode & 0o777 if path.exists() else NEW_FILE_MODE)
        os.replace(temporary, path)
    except BaseException:
        with contextlib.suppress(OSError):
            os.unlink(temporary)
        raise


def append(path, header, data):
    """Appends the bytes `data` to `path`, the file begun with the line `header` (bytes) when it is
    new; header and data are one step for every other writer that appends through here. A file whose
    first line is another header (an older layout) is kept under a free name, path.1.csv say, and a new
    file begun. When writing fails, the file is cut back to what it held (a file begun here is removed)."""
    path = pathlib.Path(path)
    with folder_lock(path.parent):
        if path.exists() and first_line(path) not in (b"", header):
            os.replace(path, free_name(path))
        with open(path, "ab", buffering=0) as file:
            size = file.seek(0, os.SEEK_END)
            if size == 0:
                data = header + data
            elif not ends_a_line(path, size):
                data = b"\r\n" + data
            try:
                write_all(file, data)
                os.fsync(file.fileno())
            except BaseException:
                file.truncate(size)
                if size == 0:  # the file was begun here: none is left
                    path.unlink()
                raise


def write_all(file, data):
    view = memoryview(data)
    while view:
        view = view[file.write(view):]


def first_line(path):
    with open(path, "rb") as file:
        return file.readline()


def ends_a_line(path, size):
    with open(path, "rb") as file:
        file.seek(size - 1)
        return file.read(1) == b"\n"


def free_name(path):
    """path.1.csv, path.2.csv, ...: the first that no file has."""
    count = 1
    while (candidate := path.with_suffix(f".{count}{path.suffix}")).exists():
        count += 1
    return candidate


@contextlib.contextmanager
def folder_lock(folder):
    """Holds the lock of `folder` (its file .lock) until the block ends; waits for it while another
    process holds it."""
    with open(pathlib.Path(folder) / LOCK_NAME, "a+b") as lock:
        if fcntl is not None:
            fcntl.flock(lock.fileno(), fcntl.LOCK_EX)
        else:
            lock.seek(0)
            # Retries for about 10 s, then raises: a writer never holds the lock that long.
            msvcrt.locking(lock.fileno(), msvcrt.LK_LOCK, 1)
        try:
            yield
        finally:
            if fcntl is not None:
                fcntl.flock(lock.fileno(), fcntl.LOCK_UN)
            else:
                lock.seek(0)
                msvcrt.locking(lock.fileno(), msvcrt.LK_UNLCK, 1)
