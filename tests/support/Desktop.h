#pragma once
// Helpers of the end-to-end tests: tools on PATH, command output, a virtual X display (with a
// window manager when one is installed) and the game binary started as a child process.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

/// Whether a program of that name is on PATH.
inline bool Have(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

/// The standard output of a shell command.
inline std::string Capture(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    return out;
}

/// The id of the game's window ("Polygem") on the display of `env` ("DISPLAY=:N ..."), waiting
/// up to 10 s for it to open; empty when it does not.
inline std::string FindGameWindow(const std::string& env) {
    for (int i = 0; i < 100; ++i) {
        std::string window = Capture(env + "xdotool search --name '^Polygem$' 2>/dev/null | head -1");
        window.erase(window.find_last_not_of(" \n") + 1);
        if (!window.empty()) return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "";
}

/// Width and height of a window in pixels; 0 × 0 when it cannot be read.
inline std::pair<int, int> WindowSize(const std::string& env, const std::string& window) {
    std::istringstream geometry(Capture(env + "xdotool getwindowgeometry --shell " + window));
    int width = 0, height = 0;
    for (std::string line; std::getline(geometry, line);) {
        if (line.rfind("WIDTH=", 0) == 0) width = std::stoi(line.substr(6));
        if (line.rfind("HEIGHT=", 0) == 0) height = std::stoi(line.substr(7));
    }
    return {width, height};
}

/// A command (with leading VAR=value words) started in the background; its process id is the
/// command's own (`exec env`).
/// The process is ended and reaped with the object if it still runs.
class Child {
public:
    explicit Child(const std::string& command) {
        pid = fork();
        if (pid == 0) {
            execl("/bin/sh", "sh", "-c", ("exec env " + command).c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Child() {
        if (pid > 0 && !exited) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    void Signal(int signal) const { kill(pid, signal); }
    pid_t Pid() const { return pid; }
    /// Waits up to `seconds` for the end; the exit code, 128 + the signal when killed by one,
    /// or -1 when it still runs.
    int Wait(double seconds) {
        for (auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);;) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                exited = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (std::chrono::steady_clock::now() > end) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

private:
    pid_t pid = -1;
    bool exited = false;
};

/// An Xvfb server on a free display number, stopped with the object; `StartWindowManager`
/// adds openbox, so that a window can be closed as a player closes it.
class VirtualDisplay {
public:
    /// `screen` is Xvfb's WIDTHxHEIGHTxDEPTH.
    explicit VirtualDisplay(const std::string& screen = "720x1280x24") {
        for (int n = 90 + static_cast<int>(getpid() % 200); n < 400; ++n) {
            if (std::ifstream("/tmp/.X" + std::to_string(n) + "-lock")) continue;
            pid = fork();
            if (pid == 0) {
                const std::string d = ":" + std::to_string(n);
                execlp("Xvfb", "Xvfb", d.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", static_cast<char*>(nullptr));
                _exit(127);
            }
            name = ":" + std::to_string(n);
            for (int i = 0; i < 100; ++i) {
                if (std::system(("xdpyinfo -display " + name + " >/dev/null 2>&1 || DISPLAY=" + name +
                                 " xdotool getmouselocation >/dev/null 2>&1").c_str()) == 0)
                    return;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            return;
        }
    }
    ~VirtualDisplay() {
        for (pid_t p : {manager, pid}) {
            if (p <= 0) continue;
            kill(p, SIGTERM);
            waitpid(p, nullptr, 0);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    /// Starts openbox on the display; false when it is not installed or does not come up.
    bool StartWindowManager() {
        if (!Have("openbox") || !Have("wmctrl")) return false;
        manager = fork();
        if (manager == 0) {
            setenv("DISPLAY", name.c_str(), 1);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, 1);
            dup2(quiet, 2);
            execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 100; ++i) {
            if (std::system(("DISPLAY=" + name + " wmctrl -m >/dev/null 2>&1").c_str()) == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    /// "DISPLAY=:N " for the front of a command.
    std::string Env() const { return "DISPLAY=" + name + " "; }

    std::string name;

private:
    pid_t pid = -1;
    pid_t manager = -1;
};
