#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace velmora::cli
{

/** Runs `count` pieces of work on up to `jobs` threads and hands each result to `deliver` on the
    calling thread in index order, as soon as it and all before it are done. A piece starts only
    within twice the threads' number (and eight) of the first one not yet delivered, so that a long piece holds
    back a bounded number of finished ones (each a copy's open file, say), however many follow it.
    While it waits it calls `waiting` about ten times a second with the fraction of the work done so
    far (each piece weighted by `weights`). */
template <typename Result>
void runInOrder (const std::vector<double>& weights, int jobs, const std::function<Result (size_t index, const std::function<void (double)>& progress)>& work,
                 const std::function<void (size_t index, Result& result)>& deliver, const std::function<void (double fraction)>& waiting)
{
    const size_t count = weights.size();
    std::vector<std::optional<Result>> results (count);
    std::unique_ptr<std::atomic<double>[]> fractions (new std::atomic<double>[count]);
    std::mutex lock;
    std::condition_variable finished, delivering;
    std::atomic<size_t> next { 0 };
    size_t delivered = 0; // under the lock
    const auto threadCount = std::min (count, static_cast<size_t> (std::max (1, jobs)));
    const size_t window = 2 * threadCount + 8;

    for (size_t i = 0; i < count; ++i)
        fractions[i] = 0.0;

    double total = 0.0;
    for (const double w : weights)
        total += w;

    const auto worker = [&] {
        for (size_t i = next++; i < count; i = next++)
        {
            {
                std::unique_lock<std::mutex> guard (lock);
                delivering.wait (guard, [&] { return i < delivered + window; });
            }

            auto result = work (i, [&fractions, i] (double f) { fractions[i] = f; });
            fractions[i] = 1.0;
            const std::lock_guard<std::mutex> guard (lock);
            results[i].emplace (std::move (result));
            finished.notify_all();
        }
    };

    std::vector<std::thread> threads;

    for (size_t t = 0; t < threadCount; ++t)
        threads.emplace_back (worker);

    for (size_t i = 0; i < count; ++i)
    {
        std::unique_lock<std::mutex> guard (lock);

        while (! results[i].has_value())
        {
            finished.wait_for (guard, std::chrono::milliseconds (100));
            guard.unlock();

            if (waiting)
            {
                double done = 0.0;
                for (size_t k = 0; k < count; ++k)
                    done += weights[k] * fractions[k];

                waiting (total > 0.0 ? done / total : 1.0);
            }

            guard.lock();
        }

        auto result = std::move (*results[i]);
        results[i].reset();
        guard.unlock();
        deliver (i, result);

        {
            const std::lock_guard<std::mutex> counted (lock);
            delivered = i + 1;
        }
        delivering.notify_all();
    }

    for (auto& t : threads)
        t.join();
}

} // namespace velmora::cli
