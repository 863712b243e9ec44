#pragma once
// SIGTERM and SIGINT (a logout, kill, Ctrl+C in the terminal that started us) become an
// ordinary close request on the event loop, so the program ends as File > Exit ends it and
// the settings are kept.
#include <QObject>
#include <functional>

class QSocketNotifier;

namespace sonarvo {

class TTerminationSignals : public QObject {
  Q_OBJECT
 public:
  // Catches the signals from now on; they wait until an instance hands them to its callback.
  // Call it first thing in main(), so that a signal during start-up is not lost either.
  static void Install();

  // onSignal runs on the event loop (also inside a run's event processing) once per signal
  // received, including those caught before it existed. The previous handlers return on
  // destruction.
  explicit TTerminationSignals(std::function<void()> onSignal, QObject* parent = nullptr);
  ~TTerminationSignals() override;

 private:
  std::function<void()> FOnSignal;
  QSocketNotifier* FNotifier = nullptr;
};

}  // namespace sonarvo
