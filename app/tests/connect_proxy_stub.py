#!/usr/bin/env python3
"""A local CONNECT proxy for the update tests (test equipment).

Appends the first line of every request it gets to <dir>/proxy.log and answers as
<dir>/proxy.mode says:
  (empty)   "HTTP/1.1 200 Connection established" to a CONNECT for a loopback host, then
            passes bytes both ways; anything else gets 403
  refuse    407, as a proxy that wants its users to sign in
  flood     a 200 status line and then header lines without end for up to 60 s, writing
            the bytes it got out to <dir>/proxy_flood_sent.txt once the client has left
  silent    no answer at all, writing <dir>/proxy_left.txt once the client has left
Writes the port it listens on to --port-file once it is ready. It joins nothing but
loopback addresses."""
import argparse
import os
import socket
import socketserver
import threading
import time

LOOPBACK_HOSTS = ("localhost", "127.0.0.1")
MAX_HEAD = 16 * 1024


def write_file(root, name, text):
    path = os.path.join(root, name)
    with open(path + ".tmp", "w") as f:
        f.write(text)
    os.replace(path + ".tmp", path)


def read_mode(root):
    try:
        with open(os.path.join(root, "proxy.mode")) as f:
            return f.read().strip()
    except FileNotFoundError:
        return ""


def pipe(source, sink):
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            sink.sendall(data)
    except OSError:
        pass
    for s in (source, sink):
        try:
            s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


def make_handler(root):
    class Handler(socketserver.BaseRequestHandler):
        def head(self):
            data = b""
            while b"\r\n\r\n" not in data and len(data) < MAX_HEAD:
                chunk = self.request.recv(4096)
                if not chunk:
                    break
                data += chunk
            return data

        def wait_for_close(self):
            try:
                while self.request.recv(4096):
                    pass
            except OSError:
                pass

        def handle(self):
            head = self.head()
            line = head.split(b"\r\n", 1)[0].decode("latin-1")
            with open(os.path.join(root, "proxy.log"), "a") as log:
                log.write(line + "\n")
            mode = read_mode(root)
            if mode == "refuse":
                self.request.sendall(b"HTTP/1.1 407 Proxy Authentication Required\r\n"
                                     b"Proxy-Authenticate: Basic realm=\"update\"\r\nContent-Length: 0\r\n\r\n")
                self.wait_for_close()
            elif mode == "flood":
                self.flood()
            elif mode == "silent":
                self.wait_for_close()
                write_file(root, "proxy_left.txt", "1")
            else:
                self.tunnel(line)

        def flood(self):
            self.request.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 65536)
            sent, n = 0, 0
            deadline = time.monotonic() + 60
            try:
                self.request.sendall(b"HTTP/1.1 200 Connection established\r\n")
                while time.monotonic() < deadline:
                    block = b"".join(b"X-Flood-%d: %s\r\n" % (n + i, b"v" * 40) for i in range(1000))
                    n += 1000
                    self.request.sendall(block)
                    sent += len(block)
            except OSError:
                pass
            write_file(root, "proxy_flood_sent.txt", str(sent))

        def tunnel(self, line):
            parts = line.split(" ")
            host, _, port = parts[1].rpartition(":") if len(parts) == 3 and parts[0] == "CONNECT" else ("", "", "")
            if host not in LOOPBACK_HOSTS or not port.isdigit():
                self.request.sendall(b"HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n")
                return
            try:
                remote = socket.create_connection(("127.0.0.1", int(port)), timeout=5)
            except OSError:
                self.request.sendall(b"HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n")
                return
            remote.settimeout(None)
            self.request.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")
            back = threading.Thread(target=pipe, args=(remote, self.request), daemon=True)
            back.start()
            pipe(self.request, remote)
            back.join()
            remote.close()

    return Handler


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--port-file", required=True)
    args = parser.parse_args()
    server = Server(("127.0.0.1", 0), make_handler(args.root))
    write_file(os.path.dirname(os.path.abspath(args.port_file)), os.path.basename(args.port_file),
               str(server.server_address[1]))
    server.serve_forever()


if __name__ == "__main__":
    main()
