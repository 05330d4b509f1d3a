"""Drive a built engine through pipes, the way a GUI does."""
import os
import queue
import resource
import subprocess
import threading
import time


class EngineSession:
    def __init__(self, command, env=None, address_space_limit=None, non_blocking_input=False):
        full_env = dict(os.environ)
        full_env.update(env or {})
        preexec = None
        if address_space_limit:
            def preexec():
                resource.setrlimit(resource.RLIMIT_AS, (address_space_limit, address_space_limit))
        stdin = subprocess.PIPE
        if non_blocking_input:
            # O_NONBLOCK belongs to the open file, which the engine's
            # descriptor 0 shares with this reading end.
            stdin, write_end = os.pipe()
            os.set_blocking(stdin, False)
        self.proc = subprocess.Popen(command, stdin=stdin, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, env=full_env, bufsize=0,
                                     preexec_fn=preexec)
        self.stdin = self.proc.stdin
        if non_blocking_input:
            os.close(stdin)
            self.stdin = os.fdopen(write_end, "wb", buffering=0)
        self.lines = queue.Queue()
        self.raw = bytearray()
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        buf = b""
        while True:
            chunk = self.proc.stdout.read1(65536) if hasattr(self.proc.stdout, "read1") else self.proc.stdout.read(1)
            if not chunk:
                break
            self.raw.extend(chunk)
            buf += chunk
            while b"\n" in buf:
                line, buf = buf.split(b"\n", 1)
                self.lines.put(line.decode("latin-1"))
        if buf:
            self.lines.put(buf.decode("latin-1"))
        self.lines.put(None)

    def send(self, text, newline=b"\n"):
        data = text.encode("latin-1") if isinstance(text, str) else text
        self.stdin.write(data + newline)
        self.stdin.flush()

    def send_raw(self, data):
        self.stdin.write(data)
        self.stdin.flush()

    def close_input(self):
        self.stdin.close()

    def read_line(self, timeout=10.0):
        """Next output line, or None at end of output; raises on timeout."""
        try:
            return self.lines.get(timeout=timeout)
        except queue.Empty:
            raise TimeoutError("no output line within %.1f s" % timeout)

    def read_until(self, predicate, timeout=10.0):
        """Lines up to and including the first that satisfies predicate."""
        deadline = time.time() + timeout
        seen = []
        while True:
            left = deadline - time.time()
            if left <= 0:
                raise TimeoutError("expected line not seen; got %r" % seen[-10:])
            line = self.read_line(left)
            if line is None:
                raise EOFError("engine output ended; got %r" % seen[-10:])
            seen.append(line)
            if predicate(line):
                return seen

    def sync(self, timeout=20.0):
        """Lines printed before the reply to an isready sent now."""
        self.send("isready")
        return self.read_until(lambda l: l == "readyok", timeout)[:-1]

    def wait_exit(self, timeout=10.0):
        return self.proc.wait(timeout=timeout)

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
