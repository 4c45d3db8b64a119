/*
 * Starts a program through /bin/sh, which runs it in the background and waits for it, so the tool
 * lives on when the shell is killed. SetUp sets up the launcher with null standard channels. Run
 * then waits in a local event loop that holds back user input until the launcher ends or a timer
 * fires, while Start connects a one-shot report to the launcher's signals. Outcome turns a stopped
 * launcher's state into a result. LetGo first disconnects the launcher's signals and then kills
 * only the shell, both when the object goes and when Run runs out of time.
 */
#include "DetachedTool.h"

#include <QEventLoop>
#include <QTimer>

namespace {
// Runs its arguments in the background and waits for them: the shell's exit
// code is the tool's, and killing the shell does not reach the tool.
const QString kLauncher = QStringLiteral("\"$@\" & wait $!");
} // namespace

TDetachedTool::~TDetachedTool()
{
    LetGo();
}

void TDetachedTool::LetGo()
{
    if (m_launcher.state() == QProcess::NotRunning)
        return;
    // Ending the shell is no outcome of the tool's.
    m_launcher.disconnect();
    m_launcher.kill();
    // Waits so the QProcess is not destroyed while its child shell still exists.
    m_launcher.waitForFinished();
}

void TDetachedTool::SetUp(const QString& Program, const QStringList& Arguments,
                          const QString& WorkingFolder)
{
    m_launcher.setProgram(QStringLiteral("/bin/sh"));
    m_launcher.setArguments(
        QStringList{QStringLiteral("-c"), kLauncher, QStringLiteral("sh"), Program} + Arguments);
    m_launcher.setWorkingDirectory(WorkingFolder);
    m_launcher.setStandardInputFile(QProcess::nullDevice());
    m_launcher.setStandardOutputFile(QProcess::nullDevice());
    m_launcher.setStandardErrorFile(QProcess::nullDevice());
}

TDetachedTool::TResult TDetachedTool::Outcome() const
{
    TResult result;
    if (m_launcher.error() == QProcess::FailedToStart) {
        result.Outcome = TOutcome::FailedToStart;
    } else {
        result.Outcome = TOutcome::Finished;
        // A shell that crashed or was killed reports -1 instead of an exit code.
        result.ExitCode =
            m_launcher.exitStatus() == QProcess::NormalExit ? m_launcher.exitCode() : -1;
    }
    return result;
}

void TDetachedTool::Start(const QString& Program, const QStringList& Arguments,
                          const QString& WorkingFolder, std::function<void(TResult)> Finished)
{
    SetUp(Program, Arguments, WorkingFolder);
    auto report = [this, Finished = std::move(Finished)] {
        // Guards against a second signal after the first report, so Finished runs at most once.
        if (m_reported)
            return;
        Finished(Outcome());
        m_reported = true;
    };
    QObject::connect(&m_launcher, &QProcess::finished, report);
    // Other errors, such as a crash, are followed by finished, which reports them; only a failed
    // start has no finished after it.
    QObject::connect(&m_launcher, &QProcess::errorOccurred, [report](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            report();
    });
    m_launcher.start();
}

TDetachedTool::TResult TDetachedTool::Run(const QString& Program, const QStringList& Arguments,
                                          const QString& WorkingFolder, int WaitMs)
{
    SetUp(Program, Arguments, WorkingFolder);

    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&m_launcher, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&m_launcher, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    m_launcher.start();
    deadline.start(WaitMs);
    // When start already failed, any quit from errorOccurred came before exec and would be lost,
    // so the loop is skipped rather than left waiting for the full deadline.
    if (m_launcher.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (m_launcher.state() == QProcess::NotRunning)
        return Outcome();
    // Time ran out: the shell is killed, and the backgrounded tool keeps running.
    LetGo();
    return TResult{TOutcome::StillRunning, -1};
}
