#!/usr/bin/env python3
"""Measures orvanta-server's charging rate, receipts per second, next to what the database itself does.

On a private PostgreSQL (Debian's package, in a temporary folder, as "nobody" when run as root): pgbench's
built-in "simple-update" at 1 and 50 clients, then one server process at 1 and 50 clients, then 2 and 4
processes on the same database at 50 clients (the clients spread over the processes, as behind a load
balancer). Then SQLite: one process at 1 and 50 clients.

Each store gets 25 accounts with large balances, signed in through the codes in the server's log, each with
one gemini lane minted from the fake engine provider (orvanta-fake-provider, beside the server binary); the
50 clients are two per account, each with its own client (the server closes every plain connection after one
answer, so each heartbeat opens a new one, as the app's does). Every heartbeat carries a new
receipt id, so every one is a real charge (token look-up, lane look-up, transaction, receipt row, balance
update). Charges of one account are serialised by its row lock; different accounts proceed in parallel.

Usage: bench/server-heartbeats.py BUILD/bin/orvanta-server [--seconds S] [--stores sqlite,postgres]
"""
import argparse, http.client, json, os, pwd, queue, re, shutil, socket, subprocess, sys, tempfile, threading
import time, uuid

ACCOUNTS = 25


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
                  f"-p {self.port} -k {self.folder} -c listen_addresses=127.0.0.1 -c max_connections=300", "start")

    def tool(self, name, *arguments, output=False):
        run = subprocess.run(self.prefix + [f"{self.bin}/{name}", *arguments], check=True, cwd=self.folder,
                             stdout=subprocess.PIPE if output else subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                             text=True)
        return run.stdout

    def database(self, name):
        self.tool("createdb", "-h", "127.0.0.1", "-p", str(self.port), "-U", "orvanta", name)
        return f"postgresql://orvanta@127.0.0.1:{self.port}/{name}"

    def pgbench(self, clients, seconds):
        where = ["-h", "127.0.0.1", "-p", str(self.port), "-U", "orvanta"]
        text = self.tool("pgbench", *where, "-b", "simple-update", "-c", str(clients), "-j", str(min(clients, 4)),
                         "-T", str(seconds), "pgbench", output=True)
        return float(re.search(r"tps = ([\d.]+)", text).group(1))

    def stop(self):
        self.tool("pg_ctl", "-D", f"{self.folder}/data", "-m", "fast", "-w", "stop")
        shutil.rmtree(self.folder, ignore_errors=True)


class Provider:
    def __init__(self, binary):
        self.process = subprocess.Popen([binary], stdout=subprocess.PIPE, text=True)
        for line in self.process.stdout:
            if line.startswith("gemini key "):
                self.gemini_key = line.split()[-1]
            if line.startswith("listening on "):
                self.url = line.split()[-1]
                break

    def stop(self):
        self.process.terminate()
        self.process.wait(10)


class Server:
    def __init__(self, binary, config):
        self.process = subprocess.Popen([binary, "--config", config], stdout=subprocess.PIPE, text=True)
        self.lines = queue.Queue()
        line = self.process.stdout.readline()
        self.port = int(re.search(r"listening on http://127\.0\.0\.1:(\d+)", line).group(1))
        threading.Thread(target=self.drain, daemon=True).start()

    def drain(self):
        for line in self.process.stdout:
            self.lines.put(line)

    def code(self, email):
        while True:
            match = re.search(r"sign-in code for (\S+): (\d+)", self.lines.get(timeout=10))
            if match and match.group(1) == email:
                return match.group(2)

    def stop(self):
        self.process.terminate()
        self.process.wait(10)


def call(connection, path, body, token=None):
    headers = {"Content-Type": "application/json"}
    if token:
        headers["Authorization"] = "Bearer " + token
    connection.request("POST", path, json.dumps(body), headers)
    response = connection.getresponse()
    return response.status, json.loads(response.read() or b"{}")


def configure(binary, folder, database, provider):
    config = {"listen": "127.0.0.1:0", "database": database, "sign_in": {"codes": "log"},
              "catalogue": {"lanes": {"gemini": {
                  "tenths_per_unit": 1, "languages": ["en", "de"], "model": "m", "api_key": provider.gemini_key,
                  "api_base": provider.url + "/v1beta", "realtime_url": provider.url.replace("http", "ws") + "/ws"}}}}
    path = os.path.join(folder, "config.json")
    with open(path, "w") as file:
        json.dump(config, file)
    # It holds the key inline: the server starts only on a file that is the owner's alone.
    os.chmod(path, 0o600)
    for account in range(ACCOUNTS):
        subprocess.run([binary, "--config", path, "account", "add", f"bench{account}@example.org",
                        "--balance", "1000000000"], check=True, stdout=subprocess.DEVNULL)
    return path


def sign_in_and_mint(server):
    lanes = []
    connection = http.client.HTTPConnection("127.0.0.1", server.port)
    for account in range(ACCOUNTS):
        email = f"bench{account}@example.org"
        call(connection, "/api/auth_send_code", {"email": email})
        token = call(connection, "/api/auth_login", {"email": email, "code": server.code(email)})[1]["access_token"]
        status, minted = call(connection, "/desktop-api/session/create",
                              {"engine": "gemini", "source_lang": "en", "target_lang": "de", "direction": "inbound"},
                              token)
        assert status == 200, minted
        lanes.append((token, minted["lane_ref"]))
    return lanes


def beats(port, token, lane, deadline, counts, failures):
    connection = http.client.HTTPConnection("127.0.0.1", port)
    done = 0
    while time.perf_counter() < deadline:
        status, _ = call(connection, "/desktop-api/session/heartbeat/receipt",
                         {"session_ref": "bench", "seconds": 15, "platform": "linux",
                          "report_id": str(uuid.uuid4()).upper(),
                          "lanes": [{"lane_ref": lane, "engine": "gemini", "direction": "inbound"}]}, token)
        if status == 200:
            done += 1
        else:
            failures.append(status)
    counts.append(done)


def rate(servers, lanes, clients, seconds):
    counts, failures = [], []
    deadline = time.perf_counter() + seconds
    threads = [threading.Thread(target=beats, args=(servers[client % len(servers)].port, *lanes[client % len(lanes)],
                                                    deadline, counts, failures))
               for client in range(clients)]
    start = time.perf_counter()
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    elapsed = time.perf_counter() - start
    return sum(counts) / elapsed, failures


def report(label, per_second, failures, reference=None):
    line = f"{label:42} {per_second:8.0f}/s"
    if reference:
        line += f"  ({per_second / reference:.2f} × pgbench)"
    if failures:
        line += f"  ({len(failures)} failed: {sorted(set(failures))})"
    print(line, flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("server")
    parser.add_argument("--seconds", type=int, default=10)
    parser.add_argument("--stores", default="postgres,sqlite")
    args = parser.parse_args()
    provider = Provider(os.path.join(os.path.dirname(args.server), "orvanta-fake-provider"))
    postgres = Postgres() if "postgres" in args.stores else None
    try:
        for store in args.stores.split(","):
            folder = tempfile.mkdtemp(prefix="orvanta-bench-")
            pgbench = {}
            if store == "postgres":
                postgres.database("pgbench")
                postgres.tool("pgbench", "-h", "127.0.0.1", "-p", str(postgres.port), "-U", "orvanta", "-i", "-s", "10",
                              "pgbench")
                for clients in (1, 50):
                    pgbench[clients] = postgres.pgbench(clients, args.seconds)
                    report(f"pgbench simple-update, {clients} client(s)", pgbench[clients], [])
                database = postgres.database("bench")
            else:
                database = f"sqlite:{folder}/bench.sqlite"
            config = configure(args.server, folder, database, provider)
            servers = [Server(args.server, config)]
            try:
                lanes = sign_in_and_mint(servers[0])
                rate(servers, lanes, 1, 1)
                for clients in (1, 50):
                    per_second, failures = rate(servers, lanes, clients, args.seconds)
                    report(f"{store}, 1 process, {clients} client(s)", per_second, failures, pgbench.get(clients))
                if store == "postgres":
                    for processes in (2, 4):
                        while len(servers) < processes:
                            servers.append(Server(args.server, config))
                        per_second, failures = rate(servers, lanes, 50, args.seconds)
                        report(f"{store}, {processes} processes, 50 clients", per_second, failures, pgbench[50])
            finally:
                for server in servers:
                    server.stop()
                shutil.rmtree(folder, ignore_errors=True)
    finally:
        if postgres:
            postgres.stop()
        provider.stop()


if __name__ == "__main__":
    sys.exit(main())
