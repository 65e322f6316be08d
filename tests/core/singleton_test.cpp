/*
 * Checks a lazily built singleton that is kept per type: concurrent first reads, a constructor
 * that throws, separate types, and a constructor that reads its own instance. Each type is read by
 * one test only, so its first construction happens there and the counters start from zero.
 */
#include "core/singletons/singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

std::atomic<int> slowConstructions{0};

class Slow : public core::Singleton<Slow> {
  public:
    Slow() {
        ++slowConstructions;
        // Widen the window in which a second thread could build its own.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    int value = 7;
};

TEST(SingletonTest, ThreadsReadingTogetherGetOneObject) {
    constexpr int kThreads = 8;
    // The threads are held until all eight have arrived, so their first reads overlap.
    std::latch start(kThreads);
    // Sized up front, so each thread writes its own slot and needs no lock.
    std::vector<Slow*> seen(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            seen[i] = &Slow::Instance();
        });
    }
    // Joining first makes the threads' writes visible to the checks below.
    for (auto& t : threads) t.join();
    EXPECT_EQ(slowConstructions.load(), 1);
    for (Slow* p : seen) EXPECT_EQ(p, seen[0]);
    EXPECT_EQ(&Slow::Instance(), seen[0]);
    EXPECT_EQ(Slow::Instance().value, 7);
}

int flakyAttempts = 0;

class Flaky : public core::Singleton<Flaky> {
  public:
    Flaky() {
        // Counted before the throw, so the failed attempt is included: 1 throws, 2 succeeds, and
        // the test ends at 2.
        if (++flakyAttempts == 1) throw std::runtime_error("first construction fails");
    }
};

TEST(SingletonTest, FailingConstructorPropagatesReleasesTheLockAndIsRetried) {
    EXPECT_THROW(Flaky::Instance(), std::runtime_error);
    // Another thread must be able to take the lock and create it.
    Flaky* created = nullptr;
    std::thread([&] { created = &Flaky::Instance(); }).join();
    EXPECT_NE(created, nullptr);
    EXPECT_EQ(&Flaky::Instance(), created);
    EXPECT_EQ(flakyAttempts, 2);
}

struct A : core::Singleton<A> {
    int tag = 1;
};
struct B : core::Singleton<B> {
    int tag = 2;
};

TEST(SingletonTest, EachTypeHasItsOwnInstance) {
    EXPECT_EQ(A::Instance().tag, 1);
    EXPECT_EQ(B::Instance().tag, 2);
    EXPECT_NE(static_cast<void*>(&A::Instance()), static_cast<void*>(&B::Instance()));
}

struct SelfReader : core::Singleton<SelfReader> {
    // This read happens while the outer construction is still running.
    SelfReader() { SelfReader::Instance(); }
};

TEST(SingletonTest, ConstructorReadingItsOwnInstanceFailsInsteadOfHanging) {
    EXPECT_THROW(SelfReader::Instance(), std::logic_error);
    EXPECT_THROW(SelfReader::Instance(), std::logic_error);  // the guard was reset
}

}  // namespace
