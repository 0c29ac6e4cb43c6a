#!/usr/bin/env python3
"""Stops orvanta-server with SIGTERM right after concurrent requests, many times, and counts the exit codes.

Each trial: a fresh store (SQLite, or a database on a private PostgreSQL), one account signed in through the
code in the server's log, 16 clients sending 4 profile requests each on their own keep-alive connections, then
a code requested (a mail in the queue) and a profile request left in flight, and SIGTERM. A trial passes when
the server exits 0 and the requested code reached the log.

Usage: bench/server-stop-trials.py BUILD/bin/orvanta-server [--trials N] [--stores sqlite,postgres]
"""
import argparse, collections, http.client, importlib.util, json, os, queue, shutil, signal, socket, subprocess, sys
import tempfile, threading

here = os.path.dirname(os.path.abspath(__file__))
# The heartbeat benchmark's server set-up, loaded from its file (its name has a dash).
found = importlib.util.spec_from_file_location("heartbeats", os.path.join(here, "server-heartbeats.py"))
heartbeats = importlib.util.module_from_spec(found)
found.loader.exec_module(heartbeats)

EMAIL = "stop@example.org"
# A second account, so its code is not held back by the first one's cool-down.
MAILED = "mailed@example.org"


def configure(binary, folder, database):
    config = {"listen": "127.0.0.1:0", "database": database, "sign_in": {"codes": "log"},
              "catalogue": {"lanes": {"gemini": {
                  "tenths_per_unit": 1, "languages": ["en", "de"], "model": "m", "api_key_env": "STOP_KEY",
                  "api_base": "http://127.0.0.1:9/v1beta", "realtime_url": "ws://127.0.0.1:9/ws"}}}}
    path = os.path.join(folder, "config.json")
    with open(path, "w") as file:
        json.dump(config, file)
    os.chmod(path, 0o600)
    for email in (EMAIL, MAILED):
        subprocess.run([binary, "--config", path, "account", "add", email, "--balance", "1000"], check=True,
                       stdout=subprocess.DEVNULL)
    return path


def profiles(port, token, failures):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    for _ in range(4):
        status, _ = heartbeats.call(connection, "/api/user_get_profile", {}, token)
        if status != 200:
            failures.append(status)


def trial(binary, database):
    folder = tempfile.mkdtemp(prefix="orvanta-stop-")
    try:
        path = configure(binary, folder, database)
        os.environ["STOP_KEY"] = "stop-trial-key"
        server = heartbeats.Server(binary, path)
        connection = http.client.HTTPConnection("127.0.0.1", server.port, timeout=10)
        heartbeats.call(connection, "/api/auth_send_code", {"email": EMAIL})
        token = heartbeats.call(connection, "/api/auth_login",
                                {"email": EMAIL, "code": server.code(EMAIL)})[1]["access_token"]
        failures = []
        clients = [threading.Thread(target=profiles, args=(server.port, token, failures)) for _ in range(16)]
        for client in clients:
            client.start()
        for client in clients:
            client.join()
        status, _ = heartbeats.call(connection, "/api/auth_send_code", {"email": MAILED})
        mailed = status == 200
        # One request in flight: sent, its answer not read.
        raw = socket.create_connection(("127.0.0.1", server.port))
        raw.sendall(b"POST /api/user_get_profile HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n"
                    b"Authorization: Bearer " + token.encode() + b"\r\n\r\n{}")
        server.process.send_signal(signal.SIGTERM)
        code = server.process.wait(30)
        raw.close()
        # The log is read to its end ("stopped" is the last line of an orderly stop).
        codes = 0
        try:
            while True:
                line = server.lines.get(timeout=2)
                codes += f"sign-in code for {MAILED}:" in line
                if line.strip() == "stopped":
                    break
        except queue.Empty:
            pass
        return code, failures, mailed and codes >= 1
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("server")
    parser.add_argument("--trials", type=int, default=50)
    parser.add_argument("--stores", default="sqlite,postgres")
    args = parser.parse_args()
    postgres = heartbeats.Postgres() if "postgres" in args.stores else None
    failed = 0
    try:
        for store in args.stores.split(","):
            exits = collections.Counter()
            lost = 0
            for number in range(args.trials):
                if store == "postgres":
                    database = postgres.database(f"stop{number}")
                else:
                    database = "sqlite:server.sqlite"
                code, failures, mailed = trial(args.server, database)
                exits[code] += 1
                lost += 0 if mailed else 1
                failed += 0 if code == 0 and mailed and not failures else 1
            print(f"{store:9} {args.trials} trials: exit codes {dict(exits)}, mail lost in {lost}", flush=True)
    finally:
        if postgres:
            postgres.stop()
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
