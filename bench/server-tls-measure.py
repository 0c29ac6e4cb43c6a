#!/usr/bin/env python3
"""Measures orvanta-server over TLS on loopback: requests per second and latency with 8 clients.

Starts the given server binary with a fresh self-signed certificate (openssl) and SQLite, then runs 8 client
threads against POST /desktop-api/config (no store work) for a bounded time in two ways: a new connection
per request (a full handshake each time), and a kept connection (the client reuses it for as long as the
server keeps it open, and reconnects when it closes it). Prints requests per second, median and 99th
percentile latency per request (a reconnect's handshake counts in the request that needed it).

Usage: bench/server-tls-measure.py BUILD/bin/orvanta-server [--seconds S] [--clients N]
"""
import argparse, http.client, json, os, re, ssl, subprocess, tempfile, threading, time


def start(binary, folder):
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "key.pem", "-out",
                    "cert.pem", "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"],
                   cwd=folder, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.chmod(os.path.join(folder, "key.pem"), 0o600)
    config = {"listen": "127.0.0.1:0", "database": "sqlite:bench.sqlite", "sign_in": {"codes": "log"},
              "tls": {"certificate": "cert.pem", "private_key": "key.pem"},
              "catalogue": {"lanes": {"gemini": {
                  "tenths_per_unit": 1, "languages": ["en", "de"], "model": "m", "api_key": "bench-key",
                  "api_base": "http://127.0.0.1:9/v1beta", "realtime_url": "ws://127.0.0.1:9/ws"}}}}
    path = os.path.join(folder, "config.json")
    with open(path, "w") as file:
        json.dump(config, file)
    os.chmod(path, 0o600)
    process = subprocess.Popen([binary, "--config", path], stdout=subprocess.PIPE, text=True, cwd=folder)
    line = process.stdout.readline()
    port = int(re.search(r"listening on https://127\.0\.0\.1:(\d+)", line).group(1))
    threading.Thread(target=lambda: [None for _ in process.stdout], daemon=True).start()
    return process, port


def client(port, context, keep, deadline, latencies, failures):
    connection = None
    while time.monotonic() < deadline:
        began = time.monotonic()
        try:
            if connection is None:
                connection = http.client.HTTPSConnection("127.0.0.1", port, context=context, timeout=10)
            connection.request("POST", "/desktop-api/config", "{}", {"Content-Type": "application/json"})
            response = connection.getresponse()
            response.read()
            if response.status != 200:
                failures.append(response.status)
            latencies.append(time.monotonic() - began)
            if not keep or response.getheader("Connection", "").lower() == "close":
                connection.close()
                connection = None
        except (OSError, http.client.HTTPException) as error:
            failures.append(repr(error))
            if connection is not None:
                connection.close()
            connection = None


def run(port, cafile, clients, seconds, keep):
    context = ssl.create_default_context(cafile=cafile)
    latencies, failures = [], []
    deadline = time.monotonic() + seconds
    threads = [threading.Thread(target=client, args=(port, context, keep, deadline, latencies, failures))
               for _ in range(clients)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    latencies.sort()
    count = len(latencies)
    median = latencies[count // 2] * 1000 if count else 0
    p99 = latencies[min(count - 1, int(count * 0.99))] * 1000 if count else 0
    label = "kept connection" if keep else "new connection "
    print(f"{label}: {count / seconds:8.1f} requests/s, median {median:6.2f} ms, p99 {p99:6.2f} ms, "
          f"{len(failures)} failures {failures[:3]}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("server")
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("--clients", type=int, default=8)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="orvanta-tls-bench-") as folder:
        process, port = start(os.path.abspath(args.server), folder)
        try:
            for keep in (False, True):
                run(port, os.path.join(folder, "cert.pem"), args.clients, args.seconds, keep)
        finally:
            process.terminate()
            process.wait(10)


if __name__ == "__main__":
    main()
