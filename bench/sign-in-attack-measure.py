#!/usr/bin/env python3
"""Measures sign-in under a planted-code attack on a real orvanta-server (SQLite, loopback only): ADDRESSES
client addresses 127.x.y.z each ask a code for the victim's account, then try it four times with a wrong
code and ask again; meanwhile the victim asks from an address it never used and signs in with the code the
server logged for it, and another account's heartbeats are timed. Prints the answers counted, the victim's
result, heartbeat latency (quiet, during the attack, after it), the server's open files and row counts.
One pass, then a repeat from 100 of the addresses after the resend pause: bounded in count and time.

Usage: bench/sign-in-attack-measure.py BUILD/bin [--addresses N]
"""
import argparse, http.client, json, os, re, shutil, statistics, subprocess, sys, tempfile, threading, time

parser = argparse.ArgumentParser()
parser.add_argument("bin")
parser.add_argument("--addresses", type=int, default=1200)
options = parser.parse_args()
BIN = options.bin
WORK = tempfile.mkdtemp(prefix="orvanta-attack-")
ADDRESSES = options.addresses
THREADS = 8
VICTIM = "victim@example.org"
BYSTANDER = "bob@example.org"

prov = subprocess.Popen([BIN + "/orvanta-fake-provider"], stdout=subprocess.PIPE, text=True)
lines = [prov.stdout.readline() for _ in range(3)]
gkey = lines[0].split()[-1]; qkey = lines[1].split()[-1]; purl = lines[2].split()[-1]
ws = purl.replace("http://", "ws://")
db = WORK + "/orvanta.sqlite"
config = {"listen": "127.0.0.1:0", "database": "sqlite:" + db, "sign_in": {"codes": "log"},
          "catalogue": {"unit_seconds": 3, "min_velk_points": 60, "lanes": {"gemini": {
              "tenths_per_unit": 20, "normal_tenths_per_unit": 20, "languages": ["en", "de"],
              "model": "gemini-live-test", "api_key_env": "TEST_GEMINI_KEY", "api_base": purl + "/v1alpha",
              "realtime_url": ws + "/ws/google.ai.generativelanguage.v1alpha.GenerativeService.BidiGenerateContentConstrained"}}}}
cpath = WORK + "/config.json"
with open(os.open(cpath, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600), "w") as f: json.dump(config, f)
env = dict(os.environ, TEST_GEMINI_KEY=gkey, TEST_QWEN_KEY=qkey, ASAN_OPTIONS="detect_leaks=0")
for who, bal in ((VICTIM, 100), (BYSTANDER, 5000)):
    subprocess.run([BIN + "/orvanta-server", "--config", cpath, "account", "add", who, "--balance", str(bal)], env=env, check=True, capture_output=True)
logf = open(WORK + "/server.log", "w")
srv = subprocess.Popen([BIN + "/orvanta-server", "--config", cpath], env=env, stdout=logf, stderr=subprocess.STDOUT)
def log(): return open(WORK + "/server.log").read()
while not re.search(r"listening on http://127\.0\.0\.1:(\d+)", log()): time.sleep(0.1)
PORT = int(re.search(r"listening on http://127\.0\.0\.1:(\d+)", log()).group(1))

def call(path, body, source="127.0.0.1", bearer=None):
    c = http.client.HTTPConnection("127.0.0.1", PORT, timeout=30, source_address=(source, 0))
    h = {"Content-Type": "application/json"}
    if bearer: h["Authorization"] = "Bearer " + bearer
    c.request("POST", path, json.dumps(body), h)
    r = c.getresponse(); data = r.read(); c.close()
    return r.status, (json.loads(data) if data else {}), r.getheader("Retry-After")

def code_for(email, after=0):
    while True:
        m = re.findall(r"sign-in code for " + re.escape(email) + r": (\d+)", log())
        if len(m) > after: return m[-1]
        time.sleep(0.05)

# The bystander signs in and mints a lane before the attack.
assert call("/api/auth_send_code", {"email": BYSTANDER}, "127.0.0.9")[0] == 200
st, body, _ = call("/api/auth_login", {"email": BYSTANDER, "code": code_for(BYSTANDER)}, "127.0.0.9")
btoken = body["access_token"]
st, lane, _ = call("/desktop-api/session/create", {"engine": "gemini", "source_lang": "en", "target_lang": "de", "direction": "inbound"}, "127.0.0.9", btoken)
assert st == 200, (st, lane)
def heartbeat():
    t = time.monotonic()
    st = call("/desktop-api/session/heartbeat", {"session_ref": "s1", "seconds": 0, "lanes": [{"lane_ref": lane["lane_ref"]}]}, "127.0.0.9", btoken)[0]
    return st, (time.monotonic() - t) * 1000
quiet = [heartbeat()[1] for _ in range(20)]

counts = {}; lock = threading.Lock(); stop = threading.Event(); beats = []; fds = []
def tally(k):
    with lock: counts[k] = counts.get(k, 0) + 1
def source(i): return "127.%d.%d.%d" % (10 + i // 62500, (i // 250) % 250, i % 250 + 1)
planted = threading.Barrier(THREADS + 1)
def attacker(indices):
    # Every address plants a code first, then all burn theirs and ask again, while the victim asks.
    for i in indices:
        tally("send %d" % call("/api/auth_send_code", {"email": VICTIM}, source(i))[0])
    planted.wait()
    for i in indices:
        for t in range(4):
            st, b, _ = call("/api/auth_login", {"email": VICTIM, "code": "000000000000"}, source(i))
            tally("login %d %s" % (st, b.get("error", "ok") if st != 200 else "SIGNED-IN"))
        st, _, ra = call("/api/auth_send_code", {"email": VICTIM}, source(i))
        tally("again %d retry-after %s" % (st, ra is not None))
def beater():
    while not stop.is_set():
        beats.append((time.monotonic(),) + heartbeat())
        fds.append(len(os.listdir("/proc/%d/fd" % srv.pid)))
        time.sleep(0.05)
victim = {}
def victim_run():
    planted.wait()
    time.sleep(0.5)
    before = len(re.findall(r"sign-in code for " + re.escape(VICTIM), log()))
    st, _, ra = call("/api/auth_send_code", {"email": VICTIM}, "127.250.0.1")
    victim["send"] = st
    if st == 200:
        c = code_for(VICTIM, before)
        st2, b, _ = call("/api/auth_login", {"email": VICTIM, "code": c}, "127.250.0.1")
        victim["login"] = st2; victim["token"] = "access_token" in b
    victim["at"] = dict(counts)

t0 = time.monotonic()
threads = [threading.Thread(target=attacker, args=(range(k, ADDRESSES, THREADS),)) for k in range(THREADS)]
bt = threading.Thread(target=beater); vt = threading.Thread(target=victim_run)
for t in threads + [bt, vt]: t.start()
for t in threads + [vt]: t.join()
elapsed = time.monotonic() - t0
# A repeat from 100 attacker addresses once their pause has passed: the address's budget refuses it.
wait = max(0, 61 - elapsed); time.sleep(wait)
rep = {}
for i in range(100):
    st, b, ra = call("/api/auth_send_code", {"email": VICTIM}, source(i))
    rep[(st, ra is not None)] = rep.get((st, ra is not None), 0) + 1
stop.set(); bt.join()
mails = len(re.findall(r"sign-in code for " + re.escape(VICTIM), log()))
lat = [ms for at, _, ms in beats if at <= t0 + elapsed]; bad = [s for _, s, _ in beats if s != 200]
after = [ms for at, _, ms in beats if at > t0 + elapsed]
rows = subprocess.run(["sqlite3", db, "SELECT COUNT(*) FROM sign_in_codes; SELECT COUNT(*) FROM code_requests;"], capture_output=True, text=True).stdout.split()
print(json.dumps({"attack_seconds": round(elapsed, 1), "answers": counts, "victim": victim,
    "repeat_pass": {str(k): v for k, v in rep.items()}, "codes_logged_for_victim": mails,
    "heartbeat_quiet_ms_median": round(statistics.median(quiet), 2),
    "heartbeat_attack_ms": {"n": len(lat), "median": round(statistics.median(lat), 2), "p95": round(sorted(lat)[int(len(lat) * .95)], 2), "max": round(max(lat), 2), "non200": len(bad)}, "heartbeat_after_ms": {"n": len(after), "median": round(statistics.median(after), 2), "max": round(max(after), 2)},
    "server_fds": {"min": min(fds), "max": max(fds), "end": len(os.listdir("/proc/%d/fd" % srv.pid))},
    "rows_codes_requests": rows}, indent=1))
srv.terminate(); srv.wait(); prov.terminate(); prov.wait()
shutil.rmtree(WORK)
