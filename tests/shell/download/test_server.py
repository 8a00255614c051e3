#!/usr/bin/env python3
"""The test web server of the download and update tests, on 127.0.0.1 only.

Usage: test_server.py FOLDER http|https [PID]

Picks a free port and writes it to FOLDER/port once it listens. With https it first makes a
test certificate authority and a server certificate for 127.0.0.1 with openssl (FOLDER/ca.der
is the authority the test adds to its root store). Every request reads FOLDER/routes.json,
a map from the request path (with its query) to a reply:
  status   HTTP status (200)
  body     text of the body, or
  size     a body of that many bytes, byte i being (i * 7) % 251
  length   whether Content-Length is sent (true); without it the connection closes at the end
  pace     seconds to wait after every 16 KiB of the body (0)
  headers  more header lines
and appends "METHOD PATH" and every Proxy-Authorization header to FOLDER/requests.log.
"/quit" ends the server; it also ends when the process PID (the test program) is gone, and by
itself after five minutes.
"""
import http.server
import json
import os
import socketserver
import ssl
import subprocess
import sys
import threading
import time

folder, mode = sys.argv[1], sys.argv[2]
owner = int(sys.argv[3]) if len(sys.argv) > 3 else 0
LIFETIME = 300


def pattern(size):
    block = bytes((i * 7) % 251 for i in range(251 * 64))
    out = bytearray()
    while len(out) < size:
        out += block
    return bytes(out[:size])


def make_certificates():
    def run(*args):
        subprocess.run(['openssl', *args], check=True, cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    run('req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-keyout', 'ca.key', '-out', 'ca.pem', '-days', '2',
        '-subj', '/CN=Orvanta Test Authority', '-addext', 'basicConstraints=critical,CA:TRUE',
        '-addext', 'keyUsage=critical,keyCertSign,cRLSign')
    run('x509', '-in', 'ca.pem', '-outform', 'DER', '-out', 'ca.der')
    run('req', '-newkey', 'rsa:2048', '-nodes', '-keyout', 'server.key', '-out', 'server.csr', '-subj', '/CN=127.0.0.1')
    with open(os.path.join(folder, 'server.ext'), 'w') as f:
        f.write('subjectAltName=IP:127.0.0.1,DNS:127.0.0.1,DNS:localhost\n'
                'extendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n')
    run('x509', '-req', '-in', 'server.csr', '-CA', 'ca.pem', '-CAkey', 'ca.key', '-CAcreateserial',
        '-out', 'server.pem', '-days', '2', '-extfile', 'server.ext')


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'

    def log_message(self, *args):
        pass

    def do_GET(self):
        with open(os.path.join(folder, 'requests.log'), 'a') as log:
            log.write('GET %s\n' % self.path)
            auth = self.headers.get('Proxy-Authorization')
            if auth:
                log.write('Proxy-Authorization: %s\n' % auth)
        if self.path == '/quit':
            self.send_response(200)
            self.send_header('Content-Length', '0')
            self.end_headers()
            threading.Thread(target=self.server.shutdown, daemon=True).start()
            return
        try:
            with open(os.path.join(folder, 'routes.json')) as f:
                routes = json.load(f)
        except (OSError, ValueError):
            routes = {}
        route = routes.get(self.path, {'status': 404, 'body': 'not here'})
        if 'size' in route:
            body = pattern(int(route['size']))
        else:
            body = route.get('body', '').encode('latin-1')
        self.send_response(int(route.get('status', 200)))
        for name, value in route.get('headers', {}).items():
            self.send_header(name, value)
        with_length = route.get('length', True)
        if with_length:
            self.send_header('Content-Length', str(len(body)))
        else:
            self.send_header('Connection', 'close')
            self.close_connection = True
        self.end_headers()
        pace = float(route.get('pace', 0))
        try:
            for start in range(0, len(body), 16384):
                self.wfile.write(body[start:start + 16384])
                self.wfile.flush()
                if pace:
                    time.sleep(pace)
        except OSError:
            self.close_connection = True


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def watch_owner():
    # the server ends with the test program that started it
    while True:
        time.sleep(0.5)
        try:
            os.kill(owner, 0)
        except OSError:
            os._exit(0)


def main():
    # let go of the test program's output, so that nothing waits for the server to close it
    devnull = os.open(os.devnull, os.O_RDWR)
    for fd in (0, 1, 2):
        os.dup2(devnull, fd)
    if owner:
        threading.Thread(target=watch_owner, daemon=True).start()
    if mode == 'https':
        make_certificates()
    server = Server(('127.0.0.1', 0), Handler)
    if mode == 'https':
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(os.path.join(folder, 'server.pem'), os.path.join(folder, 'server.key'))
        server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Timer(LIFETIME, server.shutdown).start()
    with open(os.path.join(folder, 'port.tmp'), 'w') as f:
        f.write(str(server.server_address[1]))
    os.replace(os.path.join(folder, 'port.tmp'), os.path.join(folder, 'port'))
    server.serve_forever()
    os._exit(0)


main()
