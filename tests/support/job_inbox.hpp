// Test helper: the window's side of the results channel for one job. The
// test hands the job the only sender; `only_message` then waits for the
// job's message and for the job to let go of its sender, and tells whether
// exactly one message came.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "jobs/worker_result.hpp"

namespace kalv::test {

struct JobInbox {
    ResultChannel channel = make_channel<WorkerResult>();

    // The sender for the job; the inbox keeps none of its own.
    ResultSender sender() { return std::move(channel.sender); }

    // The one message of the job, once the job has ended (its sender gone)
    // and nothing else came; none (with `problem` set) otherwise.
    std::optional<WorkerResult> only_message(std::chrono::seconds limit = std::chrono::seconds(60)) {
        std::optional<WorkerResult> first = channel.receiver.receive_for(limit);
        if (!first) {
            problem = "no message";
            return std::nullopt;
        }
        if (!channel.receiver.wait_senders_gone(limit)) {
            problem = "the job kept its sender";
            return std::nullopt;
        }
        if (channel.receiver.try_receive()) {
            problem = "more than one message";
            return std::nullopt;
        }
        return first;
    }

    // The one message as the variant T; none when it is another one.
    template <class T>
    std::optional<T> only(std::chrono::seconds limit = std::chrono::seconds(60)) {
        auto message = only_message(limit);
        if (!message) return std::nullopt;
        if (!std::holds_alternative<T>(*message)) {
            problem = "another variant: " + std::to_string(message->index());
            return std::nullopt;
        }
        return std::get<T>(std::move(*message));
    }

    std::string problem;
};

}  // namespace kalv::test
