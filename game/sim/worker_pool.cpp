/*
 * Runs numbered tasks in forked worker processes and passes what they send to callbacks in the
 * parent. Pool::Run starts the workers and then polls their result pipes; Drain cuts the bytes
 * into lines, Handle turns a line into an event, and Assign gives the worker its next task. Each
 * worker has one pipe for task numbers and one for its lines, and at most one task under way. A
 * closed task pipe tells a worker to leave, and a closed result pipe tells the parent that the
 * worker has gone.
 */
#include "game/sim/worker_pool.h"

#include <fmt/format.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <system_error>
#include <vector>

namespace game::sim {

namespace {

struct Worker {
    pid_t pid = -1;
    int taskFd = -1;    // parent writes task numbers
    int resultFd = -1;  // parent reads message lines
    int task = -1;      // the task under way, -1 when idle
    std::string buffer;
};

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Reads exactly `size` bytes; false at the end of the pipe or on an error.
bool ReadAll(int fd, char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::read(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

[[noreturn]] void WorkerMain(int taskFd, int resultFd, const WorkerPool::Work& work) {
    std::string line;
    const auto emit = [&](int task, char kind, std::string_view text) {
        line = fmt::format("{} {}", task, kind);
        // A newline ends a message on the pipe, so those inside the text become spaces. Task 3
        // sending "r 0 1" travels as "3 mr 0 1".
        for (char c : text) line.push_back(c == '\n' ? ' ' : c);
        line.push_back('\n');
        if (!WriteAll(resultFd, line.data(), line.size())) ::_exit(3);
    };
    for (;;) {
        std::int32_t task = 0;
        // False once the parent has closed its end, the normal way out.
        if (!ReadAll(taskFd, reinterpret_cast<char*>(&task), sizeof task)) break;
        // An exception ends only its task; the worker stays and reads the next number.
        try {
            work(task, [&](std::string_view message) { emit(task, 'm', message); });
            emit(task, 'd', {});
        } catch (const std::exception& e) {
            emit(task, 'x', e.what());
        } catch (...) {
            emit(task, 'x', "an unknown exception");
        }
    }
    // No static destructors, no atexit handlers, no flushing of buffers copied from the parent.
    ::_exit(0);
}

std::string DescribeDeath(int status) {
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        const char* name = ::strsignal(sig);
        return fmt::format("its worker process was killed by signal {} ({})", sig,
                           name != nullptr ? name : "?");
    }
    if (WIFEXITED(status))
        return fmt::format("its worker process exited with status {}", WEXITSTATUS(status));
    return "its worker process ended";
}

class Pool {
public:
    Pool(int tasks, const WorkerPool::Work& work, const WorkerPool::Events& events)
        : tasks_(tasks), work_(work), events_(events) {}

    // After a full Run there is nothing left to wait for. When an exception leaves Run early, this
    // closes the pipes and waits until the workers have noticed and exited.
    ~Pool() {
        for (Worker& w : workers_) Reap(w);
    }

    void Run(int jobs) {
        // Spawn takes a task too, so there are no more workers than tasks.
        for (int i = 0; i < jobs && next_ < tasks_; ++i) Spawn();
        while (Alive() > 0) {
            fds_.clear();
            for (const Worker& w : workers_)
                if (w.resultFd >= 0) fds_.push_back({w.resultFd, POLLIN, 0});
            if (::poll(fds_.data(), fds_.size(), -1) < 0) {
                if (errno == EINTR) continue;
                throw std::system_error(errno, std::generic_category(), "poll");
            }
            for (const pollfd& p : fds_) {
                // POLLHUP is reported without being asked for, so a worker's end shows up here as
                // well as its data.
                if (p.revents == 0) continue;
                // Looked up by descriptor, which is -1 in workers already reaped. No new worker
                // starts during this loop, so a reused descriptor number cannot be mistaken for an
                // old one.
                for (std::size_t i = 0; i < workers_.size(); ++i)
                    if (workers_[i].resultFd == p.fd) Drain(workers_[i]);
            }
            // Replacements for workers that died, made here: a new worker moves the others.
            for (; replacements_ > 0; --replacements_)
                if (next_ < tasks_) Spawn();
        }
    }

private:
    int Alive() const {
        int n = 0;
        for (const Worker& w : workers_) n += w.resultFd >= 0 ? 1 : 0;
        return n;
    }

    void Spawn() {
        int toWorker[2];
        int fromWorker[2];
        if (::pipe(toWorker) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
        if (::pipe(fromWorker) != 0) {
            // close may change errno, so it is kept first.
            const int e = errno;
            ::close(toWorker[0]);
            ::close(toWorker[1]);
            throw std::system_error(e, std::generic_category(), "pipe");
        }
        // What the parent has buffered must not be written twice.
        std::fflush(nullptr);
        std::cout.flush();
        std::cerr.flush();
        const pid_t pid = ::fork();
        if (pid < 0) {
            const int e = errno;
            for (int fd : {toWorker[0], toWorker[1], fromWorker[0], fromWorker[1]}) ::close(fd);
            throw std::system_error(e, std::generic_category(), "fork");
        }
        if (pid == 0) {
            // The other workers' pipes stay open here otherwise, and they would never see their
            // end.
            for (Worker& w : workers_) {
                CloseFd(w.taskFd);
                CloseFd(w.resultFd);
            }
            ::close(toWorker[1]);
            ::close(fromWorker[0]);
            WorkerMain(toWorker[0], fromWorker[1], work_);
        }
        ::close(toWorker[0]);
        ::close(fromWorker[1]);
        Worker& w = workers_.emplace_back();
        w.pid = pid;
        w.taskFd = toWorker[1];
        w.resultFd = fromWorker[0];
        Assign(w);
    }

    // Hands the worker the next task, or tells it there is none left.
    void Assign(Worker& w) {
        if (next_ >= tasks_) {
            // The worker reads the end of its pipe and exits; Drain then finds no task under way
            // and reports no failure.
            CloseFd(w.taskFd);
            return;
        }
        const std::int32_t task = next_++;
        w.task = task;
        // A failed write means the worker is gone: its end of the result pipe says so next.
        WriteAll(w.taskFd, reinterpret_cast<const char*>(&task), sizeof task);
    }

    void Drain(Worker& w) {
        char chunk[4096];
        ssize_t n = 0;
        do {
            // One read per round: poll has reported data or the end, so this does not block, while
            // a second read could hold up the other workers.
            n = ::read(w.resultFd, chunk, sizeof chunk);
        } while (n < 0 && errno == EINTR);
        if (n > 0) {
            w.buffer.append(chunk, static_cast<std::size_t>(n));
            std::size_t start = 0;
            for (std::size_t end; (end = w.buffer.find('\n', start)) != std::string::npos;
                 start = end + 1)
                Handle(w, std::string_view(w.buffer).substr(start, end - start));
            // The last line may have arrived in part; its start stays for the next read. The views
            // given to Handle point into the buffer, so it is cut only after the loop.
            w.buffer.erase(0, start);
            return;
        }
        // The worker's end of the pipe is closed: it has finished, or died.
        const int task = w.task;
        const int status = Reap(w);
        if (task >= 0 && events_.onFailed) events_.onFailed(task, DescribeDeath(status));
        // Only a death in the middle of a task calls for a replacement: an idle worker had no
        // tasks left to take.
        if (task >= 0) ++replacements_;
    }

    void Handle(Worker& w, std::string_view line) {
        int task = -1;
        const auto [ptr, ec] = std::from_chars(line.data(), line.data() + line.size(), task);
        const std::size_t at = static_cast<std::size_t>(ptr - line.data());
        // Skips lines that are malformed or about another task. A "d" line has no text, so its
        // length is just at + 2 and it passes.
        if (ec != std::errc() || task != w.task || at + 2 > line.size()) return;
        const char kind = line[at + 1];
        const std::string_view text = line.substr(at + 2);
        if (kind == 'm') {
            if (events_.onMessage) events_.onMessage(task, text);
            return;
        }
        w.task = -1;
        if (kind == 'd' && events_.onDone) events_.onDone(task);
        if (kind == 'x' && events_.onFailed) events_.onFailed(task, std::string(text));
        Assign(w);
    }

    int Reap(Worker& w) {
        CloseFd(w.taskFd);
        CloseFd(w.resultFd);
        int status = 0;
        // A pid of -1 would make waitpid wait for any child, and the destructor calls this again
        // for workers already reaped.
        if (w.pid > 0) {
            while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
            }
        }
        w.pid = -1;
        w.task = -1;
        return status;
    }

    int tasks_;
    int next_ = 0;
    int replacements_ = 0;
    const WorkerPool::Work& work_;
    const WorkerPool::Events& events_;
    std::vector<Worker> workers_;
    std::vector<pollfd> fds_;
};

// Writing to a pipe whose worker died must fail with EPIPE, not end this process.
class IgnoreSigpipe {
public:
    IgnoreSigpipe() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGPIPE, &ignore, &old_);
    }
    ~IgnoreSigpipe() { ::sigaction(SIGPIPE, &old_, nullptr); }
    IgnoreSigpipe(const IgnoreSigpipe&) = delete;
    IgnoreSigpipe& operator=(const IgnoreSigpipe&) = delete;

private:
    struct sigaction old_ {};
};

}  // namespace

void WorkerPool::Run(int tasks, int jobs, const Work& work, const Events& events) {
    if (tasks <= 0) return;
    // Made before the pool and so destroyed after it: SIGPIPE stays ignored while the pool closes
    // its pipes. The workers inherit this at the fork, so their failed writes return too and end
    // in _exit(3).
    IgnoreSigpipe guard;
    Pool pool(tasks, work, events);
    pool.Run(jobs < 1 ? 1 : jobs);
}

}  // namespace game::sim
