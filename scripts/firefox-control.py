#!/usr/bin/env python3
"""Drives a running Firefox through its Marionette port (started with
--marionette and marionette.port=0, which writes the port it took into the
profile's MarionetteActivePort). Used to make test fixtures with the real
browser and by the tests that watch a running Firefox.

  firefox-control.py PROFILE wait                    wait until Firefox answers
  firefox-control.py PROFILE run SCRIPT              run privileged JavaScript; its
                                                     resolved value is printed as JSON
  firefox-control.py PROFILE quit                    end Firefox the ordinary way

SCRIPT is the body of an async function: `return await ...;`.
"""
import json
import os
import socket
import sys
import time


class Marionette:
    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port))
        self.buf = b""
        self.next_id = 1
        self.read()  # the greeting

    def read(self):
        while b":" not in self.buf:
            self.fill()
        length, _, rest = self.buf.partition(b":")
        length = int(length)
        self.buf = rest
        while len(self.buf) < length:
            self.fill()
        msg, self.buf = self.buf[:length], self.buf[length:]
        return json.loads(msg)

    def fill(self):
        data = self.sock.recv(65536)
        if not data:
            raise ConnectionError("Firefox closed the connection")
        self.buf += data

    def call(self, name, params):
        msg_id = self.next_id
        self.next_id += 1
        data = json.dumps([0, msg_id, name, params]).encode()
        self.sock.sendall(str(len(data)).encode() + b":" + data)
        while True:
            reply = self.read()
            if reply[0] == 1 and reply[1] == msg_id:
                if reply[2]:
                    raise RuntimeError(json.dumps(reply[2]))
                return reply[3]


def port_of(profile, deadline):
    path = os.path.join(profile, "MarionetteActivePort")
    while True:
        try:
            with open(path) as f:
                text = f.read().strip()
            if text:
                return int(text)
        except (OSError, ValueError):
            pass
        if time.monotonic() > deadline:
            sys.exit("firefox-control: Firefox wrote no Marionette port in " + profile)
        time.sleep(0.1)


def connect(profile, seconds=120):
    deadline = time.monotonic() + seconds
    while True:
        port = port_of(profile, deadline)
        try:
            m = Marionette(port)
            m.call("WebDriver:NewSession", {"capabilities": {}})
            m.call("Marionette:SetContext", {"value": "chrome"})
            return m
        except OSError:
            if time.monotonic() > deadline:
                raise
            time.sleep(0.1)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    profile, what = sys.argv[1], sys.argv[2]
    m = connect(profile)
    if what == "wait":
        return
    if what == "run":
        body = sys.argv[3]
        script = (
            "const done = arguments[arguments.length - 1];"
            "(async () => {" + body + "})().then("
            "v => done({ok: v === undefined ? null : v}),"
            "e => done({error: String(e) + '\\n' + (e && e.stack || '')}));"
        )
        result = m.call("WebDriver:ExecuteAsyncScript",
                        {"script": script, "args": [], "scriptTimeout": 120000})
        value = result.get("value", result) if isinstance(result, dict) else result
        if isinstance(value, dict) and "error" in value:
            sys.exit("firefox-control: " + value["error"])
        print(json.dumps(value.get("ok") if isinstance(value, dict) else value))
        return
    if what == "quit":
        try:
            m.call("Marionette:Quit", {"flags": ["eAttemptQuit"]})
        except (ConnectionError, OSError):
            pass
        return
    sys.exit("firefox-control: unknown command " + what)


if __name__ == "__main__":
    main()
