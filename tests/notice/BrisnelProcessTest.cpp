// Runs the built Brisnel on the offscreen platform with a runtime folder of its own.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

class BrisnelProcess : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime_.isValid());
        QFile::setPermissions(runtime_.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    std::unique_ptr<QProcess> Start(const QStringList& arguments) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", runtime_.path());
        process->setProcessEnvironment(env);
        process->start(BRISNEL_PATH, arguments);
        EXPECT_TRUE(process->waitForStarted(10000));
        return process;
    }

    QString LockPath() const { return runtime_.path() + "/Brisnel.lock"; }

    // The process id recorded in the lock file, 0 when there is none.
    qint64 LockHolder() const {
        QFile file(LockPath());
        if (!file.open(QIODevice::ReadOnly)) {
            return 0;
        }
        return file.readLine().trimmed().toLongLong();
    }

    bool WaitForLockHolder(qint64 pid) const {
        return QTest::qWaitFor([&] { return LockHolder() == pid; }, 10000);
    }

    static void Stop(QProcess& process) {
        process.kill();
        process.waitForFinished(10000);
    }

    QTemporaryDir runtime_;
};

TEST_F(BrisnelProcess, SecondNoticeEndsAtOnceAndTheFirstCarriesOn) {
    auto first = Start({"/v1.09"});
    ASSERT_TRUE(WaitForLockHolder(first->processId()));

    auto second = Start({"/v2.00"});
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(LockHolder(), first->processId());
    Stop(*first);
}

TEST_F(BrisnelProcess, LockOfACrashedNoticeDoesNotBlockTheNext) {
    auto crashed = Start({"/v1.09"});
    ASSERT_TRUE(WaitForLockHolder(crashed->processId()));
    Stop(*crashed);  // SIGKILL: the lock file stays behind
    ASSERT_TRUE(QFile::exists(LockPath()));

    auto next = Start({"/v1.10"});
    EXPECT_TRUE(WaitForLockHolder(next->processId()));
    EXPECT_EQ(next->state(), QProcess::Running);
    Stop(*next);
}

TEST_F(BrisnelProcess, WithoutLowerCaseMarkerEndsWithoutWindow) {
    for (const QStringList& arguments : {QStringList{}, QStringList{"/V1.09"}}) {
        auto process = Start(arguments);
        ASSERT_TRUE(process->waitForFinished(10000)) << arguments.join(' ').toStdString();
        EXPECT_EQ(process->exitCode(), 0);
    }
}

}  // namespace
