/*
 * Makes throwaway certificates by running openssl through the shell, and starts helper processes
 * whose first output tells the caller they are ready. The certificate functions share one folder,
 * where MakeSigned relies on the files left by MakeCa.
 */
#include "support/TestCertificates.h"

#include <poll.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdlib>

extern char** environ;

namespace TestCertificates {
namespace {
const std::string KEY_OPTIONS = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2";

// The parentheses make the redirection cover every command, and the && chain makes the result
// false as soon as one step fails, including the cd.
bool Run(const std::string& folder, const std::string& commands) {
    return std::system(("(cd '" + folder + "' && " + commands + ") >/dev/null 2>&1").c_str()) == 0;
}
}  // namespace

bool MakeCa(const std::string& folder) {
    return Run(folder, "openssl req -x509" + KEY_OPTIONS +
                           " -keyout ca.key -out ca.pem -subj '/CN=Polygem Test CA'"
                           " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign");
}

bool MakeSigned(const std::string& folder, const std::string& name, const std::string& san) {
    // The names go into an extension file because `openssl x509 -req` does not by default carry
    // extensions over from the request.
    return Run(folder, "openssl req" + KEY_OPTIONS + " -keyout " + name + ".key -out " + name + ".csr -subj /CN=" + name +
                           " && printf 'subjectAltName=" + san + "\\n' > " + name + ".ext && openssl x509 -req -in " +
                           name + ".csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -extfile " + name + ".ext -out " +
                           name + ".pem");
}

bool MakeSelfSigned(const std::string& folder, const std::string& name, const std::string& san) {
    return Run(folder, "openssl req -x509" + KEY_OPTIONS + " -keyout " + name + ".key -out " + name + ".pem -subj /CN=" +
                           name + " -addext subjectAltName=" + san);
}

pid_t SpawnAndReadUntil(std::vector<std::string> args, const std::string& marker, std::string& line) {
    line.clear();
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (args.empty() || pipe(fds) != 0) return 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy of the write end closed, the read below sees the end of output when
    // the child exits, instead of waiting on.
    close(fds[1]);
    pollfd ready{fds[0], POLLIN, 0};
    // An empty marker is found at position 0, so the first line break already ends the reading.
    auto done = [&] {
        const size_t at = line.find(marker);
        return at != std::string::npos && line.find('\n', at) != std::string::npos;
    };
    // Reading byte by byte stops right at the line break. The 10 s limit applies to each wait for
    // a byte. The child is left running, and the caller has to end and reap it.
    for (char c; pid && !done() && poll(&ready, 1, 10000) == 1;) {
        if (read(fds[0], &c, 1) != 1) break;
        line.push_back(c);
    }
    close(fds[0]);
    return pid;
}
}  // namespace TestCertificates
