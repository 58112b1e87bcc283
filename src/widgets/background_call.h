#pragma once

#include <QEventLoop>
#include <QProgressDialog>
#include <QString>
#include <QThread>

#include <optional>
#include <utility>

namespace vantora {

// Runs a call that waits on a server (a test message) on a thread of its own while the window
// stays responsive behind a busy dialog, and returns its answer. The call must not touch widgets.
template <class Call> auto run_in_background(QWidget *parent, const QString &label, Call call)
{
    std::optional<decltype(call())> answer;
    QProgressDialog busy(label, QString(), 0, 0, parent);
    busy.setWindowModality(Qt::WindowModal);
    busy.setMinimumDuration(300);
    busy.setCancelButton(nullptr);
    QEventLoop loop;
    QThread *thread = QThread::create([&] { answer.emplace(call()); });
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    thread->wait();
    delete thread;
    return std::move(*answer);
}

} // namespace vantora
