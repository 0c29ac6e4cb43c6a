#!/usr/bin/env python3
"""Measures orvanta-server's charging rate: heartbeats with receipts per second, from one client and from
50 concurrent clients (each on its own keep-alive connection), on SQLite and on a private PostgreSQL.

Each store gets a fresh server and 25 accounts with large balances, signed in through the codes in the
server's log (25 stays under the per-client hourly code limit); the 50 concurrent clients are two per
account, as two lanes of one user would be. Every heartbeat carries a new receipt id, so every one is a
real charge (transaction, receipt row, balance update). Charges of one account are serialised by its row
lock; different accounts proceed in parallel. PostgreSQL is started from Debian's package in a
temporary folder (as "nobody" when run as root) and stopped at the end.

Usage: bench/server-heartbeats.py SERVER_BINARY [--requests N] [--stores sqlite,postgres]
"""
import argparse, http.client, json, os, pwd, re, shutil, socket, subprocess, sys, tempfile, threading, time, uuid

ACCOUNTS = 25
GEMINI_LANE = {"tenths_per_unit": 1, "languages": ["en", "de"], "model": "m", "api_key": "unused",
               "api_base": "http://127.0.0.1:9/v1beta", "realtime_url": "ws://127.0.0.1:9/ws"}


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Postgres:
    def __init__(self):
        versions = sorted(os.listdir("/usr/lib/postgresql"), reverse=True)
        self.bin = f"/usr/lib/postgresql/{versions[0]}/bin"
        self.folder = tempfile.mkdtemp(prefix="orvanta-bench-pg-")
        self.prefix = []
        if os.geteuid() == 0:
            nobody = pwd.getpwnam("nobody")
            os.chown(self.folder, nobody.pw_uid, nobody.pw_gid)
            self.prefix = ["runuser", "-u", "nobody", "--"]
        self.port = free_port()
        self.tool("initdb", "-D", f"{self.folder}/data", "-U", "orvanta", "--auth=trust", "--no-instructions")
        self.tool("pg_ctl", "-D", f"{self.folder}/data", "-l", f"{self.folder}/log", "-w", "-o",
                  f"-p {self.port} -k {self.folder} -c listen_addresses=127.0.0.1 -c max_connections=200", "start")

    def tool(self, name, *arguments):
        subprocess.run(self.prefix + [f"{self.bin}/{name}", *arguments], check=True, cwd=self.folder,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def database(self, name):
        self.tool("createdb", "-h", "127.0.0.1", "-p", str(self.port), "-U", "orvanta", name)
        return f"postgresql://orvanta@127.0.0.1:{self.port}/{name}"

    def stop(self):
        self.tool("pg_ctl", "-D", f"{self.folder}/data", "-m", "fast", "-w", "stop")
        shutil.rmtree(self.folder, ignore_errors=True)


class Server:
    def __init__(self, binary, database, folder):
        config = {"listen": "127.0.0.1:0", "database": database, "sign_in": {"codes": "log"},
                  "catalogue": {"lanes": {"gemini": GEMINI_LANE}}}
        self.config = os.path.join(folder, "config.json")
        with open(self.config, "w") as file:
            json.dump(config, file)
        for account in range(ACCOUNTS):
            subprocess.run([binary, "--config", self.config, "account", "add", f"bench{account}@example.org",
                            "--balance", "1000000000"], check=True, stdout=subprocess.DEVNULL)
        self.process = subprocess.Popen([binary, "--config", self.config], stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        self.port = int(re.search(r"listening on http://127\.0\.0\.1:(\d+)", line).group(1))

    def call(self, connection, path, body, token=None):
        headers = {"Content-Type": "application/json"}
        if token:
            headers["Authorization"] = "Bearer " + token
        connection.request("POST", path, json.dumps(body), headers)
        response = connection.getresponse()
        answer = json.loads(response.read() or b"{}")
        return response.status, answer

    def sign_in(self, email):
        connection = http.client.HTTPConnection("127.0.0.1", self.port)
        self.call(connection, "/api/auth_send_code", {"email": email})
        code = re.search(r"sign-in code for \S+: (\d+)", self.process.stdout.readline()).group(1)
        return self.call(connection, "/api/auth_login", {"email": email, "code": code})[1]["access_token"]

    def stop(self):
        self.process.terminate()
        self.process.wait(10)


def beats(server, token, count, failures):
    connection = http.client.HTTPConnection("127.0.0.1", server.port)
    for _ in range(count):
        status, _ = server.call(connection, "/desktop-api/session/heartbeat/receipt",
                                {"session_ref": "bench", "seconds": 15, "platform": "linux",
                                 "report_id": str(uuid.uuid4()).upper(),
                                 "lanes": [{"lane_ref": "", "engine": "gemini", "direction": "inbound"}]}, token)
        if status != 200:
            failures.append(status)


def rate(server, tokens, clients, total):
    failures = []
    threads = [threading.Thread(target=beats, args=(server, tokens[client % len(tokens)], total // clients,
                                                    failures))
               for client in range(clients)]
    start = time.perf_counter()
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    elapsed = time.perf_counter() - start
    return (total // clients * clients) / elapsed, failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("server")
    parser.add_argument("--requests", type=int, default=2000)
    parser.add_argument("--stores", default="sqlite,postgres")
    args = parser.parse_args()
    postgres = Postgres() if "postgres" in args.stores else None
    try:
        for store in args.stores.split(","):
            folder = tempfile.mkdtemp(prefix="orvanta-bench-")
            database = f"sqlite:{folder}/bench.sqlite" if store == "sqlite" else postgres.database("bench")
            server = Server(args.server, database, folder)
            try:
                tokens = [server.sign_in(f"bench{account}@example.org") for account in range(ACCOUNTS)]
                rate(server, tokens, 1, 100)
                for clients in (1, 50):
                    per_second, failures = rate(server, tokens, clients, args.requests)
                    print(f"{store:9} {clients:2} client(s): {per_second:8.0f} heartbeats/s"
                          + (f"  ({len(failures)} failed: {sorted(set(failures))})" if failures else ""))
            finally:
                server.stop()
                shutil.rmtree(folder, ignore_errors=True)
    finally:
        if postgres:
            postgres.stop()


if __name__ == "__main__":
    sys.exit(main())
