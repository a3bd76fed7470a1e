#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace game::sim {

// Runs numbered tasks in worker processes forked from this one, for work that cannot share a
// process (the game's managers and events are process-wide). Each worker takes one task at a
// time from the parent over a pipe and answers with text messages over another; the parent hands
// out the next task as each one finishes. A worker that dies is reported with the task it was
// doing, its other messages for that task are dropped, and a new worker takes the tasks left.
//
// The callbacks run in this (the parent) process, in the order the messages arrive, which
// depends on timing: whoever needs an order independent of the worker count sorts by task.
class WorkerPool {
public:
    using Send = std::function<void(std::string_view message)>;
    // Runs in a worker. A message must not hold a line break (one is sent as a space). An
    // exception fails the task with its text; the worker goes on with the next task.
    using Work = std::function<void(int task, const Send& send)>;

    struct Events {
        std::function<void(int task, std::string_view message)> onMessage;
        std::function<void(int task)> onDone;
        // The task did not finish: the exception's text, or how its worker died.
        std::function<void(int task, const std::string& why)> onFailed;
    };

    // Tasks 0 .. tasks-1 on up to `jobs` workers; returns when every task has finished or failed.
    // Throws std::system_error when no process or pipe can be made at all.
    static void Run(int tasks, int jobs, const Work& work, const Events& events);
};

}  // namespace game::sim
