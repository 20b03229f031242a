#ifndef CORE_COMPLETION_H
#define CORE_COMPLETION_H

#include <functional>
#include <memory>
#include <utility>

// The answer that asynchronous work (a load, an area analysis) owes whoever asked for it, a batch
// line mostly: given once, when the work has ended, was stopped or was refused. Copies share the
// one answer, so the first fire answers and every later one does nothing. An empty completion
// (nobody waits) answers nobody, and one dropped unanswered says nothing.
class Completion {
public:
    enum class End {
        Done, // the work ended
        Stopped, // stopped before its end; what it did so far stays
        Refused, // not started: something it may not run beside is going on
        Failed, // ended, but a file was not read or written
    };

    Completion() = default;
    explicit Completion(std::function<void(End)> answer)
        : state(std::make_shared<State>(State { std::move(answer) }))
    {
    }

    void fire(End how = End::Done) const
    {
        if (!state || !state->answer)
            return;
        // Taken out before it runs: the answer may hand this completion on or fire it again.
        const std::function<void(End)> answer = std::move(state->answer);
        state->answer = nullptr;
        answer(how);
    }
    // Someone waits for the answer and it has not been given.
    bool waiting() const { return state && state->answer; }

private:
    struct State {
        std::function<void(End)> answer;
    };
    std::shared_ptr<State> state;
};

#endif
