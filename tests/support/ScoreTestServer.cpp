/*
 * Runs a local HTTPS score server for tests as a python3 child process. The constructor makes a
 * temporary folder, fills it with certificates and the script, starts the script and reads back
 * the ports it bound; each failed step leaves a reason and ends the setup. From then on the folder
 * is the only channel between test and server: steering files written here are read afresh for
 * each request, and the server appends what it received to a log that is parsed back here. The
 * destructor ends the child first, then deletes the folder.
 */
#include "support/ScoreTestServer.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/OnPath.h"
#include "support/TestCertificates.h"

namespace {

// Arguments are the folder, the key, then certificate and key file pairs, one port per pair. The
// delay comes before the lock, so a slow reply does not hold up other requests. Scoring and
// logging run even when a canned reply replaces the body, and the log line is written before the
// reply, so a client that has its answer finds its request logged. A status file alone keeps the
// computed body; a canned body without one gets 200. Equal scores share a rank but not a position:
// 50, 50, 30 give ranks 1, 1, 3 and positions 1, 2, 3.
constexpr const char* SCRIPT = R"PY(
import hashlib, http.server, json, os, ssl, sys, threading, time, urllib.parse

folder, key = sys.argv[1], sys.argv[2]
pairs = [(sys.argv[i], sys.argv[i + 1]) for i in range(3, len(sys.argv), 2)]
lock = threading.Lock()
best = {}   # (device id, mode or None) -> [score, name]

def read(name):
    try:
        with open(os.path.join(folder, name), 'rb') as f:
            return f.read()
    except FileNotFoundError:
        return None

def md5(text):
    return hashlib.md5(text.encode('utf-8', 'surrogateescape')).hexdigest()

class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'

    def do_GET(self):
        parts = urllib.parse.urlsplit(self.path)
        params = dict(urllib.parse.parse_qsl(parts.query, keep_blank_values=True, errors='surrogateescape'))
        entry = {'path': parts.path, 'query': parts.query,
                 'params': {k: v.encode('utf-8', 'surrogateescape').decode('utf-8', 'replace') for k, v in params.items()}}
        delay = read('delay.txt')
        if delay:
            time.sleep(float(delay))
        device, name = params.get('device_id', ''), params.get('player_name', '')
        mode = params.get('mode')
        status, body = 404, b'{"error":"no such path"}'
        with lock:
            if parts.path == '/api/addcol':
                entry['signed'] = params.get('hash') == md5(device + params.get('score', '') + name + key)
                if entry['signed'] and params.get('score', '').isdigit():
                    old = best.get((device, mode), [0, name])[0]
                    best[(device, mode)] = [max(old, int(params['score'])), name]
                    status, body = 200, json.dumps(self.record(device, mode)).encode()
                else:
                    status, body = 403, b'{"error":"bad signature"}'
            elif parts.path == '/api/updatename':
                entry['signed'] = params.get('hash') == md5(device + name + key)
                if entry['signed']:
                    for (d, m), v in best.items():
                        if d == device:
                            v[1] = name
                    status, body = 200, b'{"ok":true}'
                else:
                    status, body = 403, b'{"error":"bad signature"}'
            with open(os.path.join(folder, 'requests.log'), 'a') as log:
                log.write(json.dumps(entry) + '\n')
        canned = read('reply.json')
        if canned is not None:
            body = canned
            status = int(read('status.txt') or b'200')
        elif read('status.txt'):
            status = int(read('status.txt'))
        self.send_response(status)
        self.send_header('Content-Type', 'application/json')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def record(self, device, mode):
        players = [{'idplayer': d, 'player_name': v[1], 'score': v[0]} for (d, m), v in best.items() if m == mode]
        extra = read('players.json')
        if extra:
            players += json.loads(extra)
        players.sort(key=lambda p: -p['score'])
        mine = best[(device, mode)][0]
        rank = 1 + sum(1 for p in players if p['score'] > mine)
        top = [dict(p, avt=0, rank=1 + sum(1 for q in players if q['score'] > p['score']), current_position=i + 1)
               for i, p in enumerate(players[:50])]
        record = {'score': mine, 'current_position': rank, 'avt': 0, 'pre_player': top,
                  'around_player': [], 'idplayer': device}
        if mode is not None and mode.isdigit():
            record['mode'] = int(mode)  # one board per mode, named in the reply
        return record

    def log_message(self, *args):
        pass

class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    def handle_error(self, request, address):
        pass  # clients that refuse a certificate hang up

ports = []
for cert, keyfile in pairs:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, keyfile)
    server = Server(('127.0.0.1', 0), Handler)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    ports.append(str(server.server_address[1]))
print(' '.join(ports), flush=True)
parent = os.getppid()
while os.getppid() == parent:  # ends with the test, even when the test crashed
    time.sleep(0.2)
)PY";

// The order here is the order of the certificate arguments, hence of the printed ports and of the
// ports array that BaseUrl indexes.
const char* const KINDS[] = {"good", "otherHost", "selfSigned"};

}  // namespace

ScoreTestServer::ScoreTestServer() {
    if (!OnPath("openssl") || !OnPath("python3")) {
        reason = "openssl and python3 are needed for the local score server";
        return;
    }
    // A writable array, because mkdtemp replaces the X's in place with the name it created.
    char pattern[] = "/tmp/polygem_scores_XXXXXX";
    if (!mkdtemp(pattern)) {
        reason = "no temporary folder";
        return;
    }
    // Set only once the folder exists; the destructor takes a non-empty value as leave to delete
    // it, also after a later step failed.
    folder = pattern;
    using namespace TestCertificates;
    if (!MakeCa(folder) || !MakeSigned(folder, "good", "IP:127.0.0.1,DNS:localhost") ||
        !MakeSigned(folder, "otherHost", "DNS:scores.example.org") || !MakeSelfSigned(folder, "selfSigned", "IP:127.0.0.1")) {
        reason = "openssl could not make the test certificates";
        return;
    }
    std::ofstream(folder + "/server.py") << SCRIPT;

    std::vector<std::string> args = {"python3", folder + "/server.py", folder, KEY};
    for (const char* kind : KINDS) {
        args.push_back(folder + "/" + kind + ".pem");
        args.push_back(folder + "/" + kind + ".key");
    }
    // The first line the server prints holds its three ports.
    std::string line;
    pid = SpawnAndReadLine(args, line);
    std::istringstream in(line);
    for (int& port : ports) in >> port;
    // The script prints its ports together after the last one is bound, so a missing third number
    // means no usable server.
    if (ports[2] == 0) reason = "the python3 score server did not start";
}

ScoreTestServer::~ScoreTestServer() {
    if (pid > 0) {
        kill(pid, SIGTERM);
        // Waiting reaps the child and makes sure it writes nothing more into the folder while that
        // is being removed.
        waitpid(pid, nullptr, 0);
    }
    if (!folder.empty()) {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
}

std::string ScoreTestServer::BaseUrl(const std::string& kind) const {
    for (int k = 0; k < 3; ++k)
        if (kind == KINDS[k]) return "https://127.0.0.1:" + std::to_string(ports[k]) + "/api/";
    return "";
}

void ScoreTestServer::Write(const std::string& name, const std::string& text) const {
    const std::string path = folder + "/" + name;
    if (text.empty()) {
        std::remove(path.c_str());
        return;
    }
    // Written aside and renamed, so the server never reads half a file.
    std::ofstream(path + ".tmp", std::ios::binary) << text;
    // The temporary stream closed at the end of its statement, so the full text is on file before
    // the rename replaces the old one in a single step.
    std::rename((path + ".tmp").c_str(), path.c_str());
}

std::vector<nlohmann::json> ScoreTestServer::Requests() const {
    std::vector<nlohmann::json> out;
    std::ifstream in(folder + "/requests.log");
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(nlohmann::json::parse(line, nullptr, false));
    // A line that is not valid JSON stays in the list as a discarded value instead of throwing,
    // and a log that does not exist yet gives an empty list.
    return out;
}

// The server reopens the log for each request in append mode, so the next request simply starts a
// new file.
void ScoreTestServer::ClearRequests() const { std::remove((folder + "/requests.log").c_str()); }
