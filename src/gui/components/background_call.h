#pragma once
// Runs work that only reads files (checksums of large files, the tools report) on a thread of
// its own and waits for it in a local event loop, so that the windows keep painting and
// answering meanwhile. The work must not touch widgets or the console runner.
#include <QEventLoop>
#include <QThread>
#include <memory>
#include <utility>

namespace sonarvo {

template <class F>
auto RunInBackground(F work) -> decltype(work()) {
  using R = decltype(work());
  auto result = std::make_shared<R>();
  QEventLoop loop;
  std::unique_ptr<QThread> thread(QThread::create([result, w = std::move(work)]() mutable { *result = w(); }));
  QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
  thread->start();
  // Input meant for the windows waits until the work is done: a second click does not start it twice.
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  thread->wait();
  return std::move(*result);
}

}  // namespace sonarvo
