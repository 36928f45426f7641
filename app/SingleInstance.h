// One running Pictavo per user: the first instance listens on a local socket in the user's runtime folder
// (only the user can reach it, and the server accepts only the user's own connections); a later start
// hands its drawings over and exits: drawings to view, or (pictavo --batch) drawings for the batch
// converter window with the output folder it was given. Paths travel as data and are only ever opened
// as drawings or chosen as the output folder.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

namespace pictavo::app {

class SingleInstance : public QObject {
    Q_OBJECT

  public:
    // The socket of this user: <runtime folder>/pictavo.socket. Empty when the runtime folder is
    // missing or not private to the user (then no hand-over happens).
    static QString defaultSocketPath();

    explicit SingleInstance(QString socketPath = defaultSocketPath(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // As the first instance: listen. A socket left by an instance that died is replaced. False when
    // another instance answers on the socket or it cannot be made.
    bool listen();
    bool isListening() const;

    // As a later instance: hands the paths (made absolute here, as our working folder is not the
    // first's) to the running instance. An empty list asks it to come to the front. False when
    // nothing answers or the hand-over fails.
    bool sendToRunningInstance(const QStringList& paths, int timeoutMs = 3000) const;
    // The same for the running instance's batch converter window: the drawings (none: the window comes
    // to the front) and the output folder to use from now on (empty: the one set), made absolute here.
    bool sendBatchToRunningInstance(const QStringList& paths, const QString& outputFolder = {},
                                    int timeoutMs = 3000) const;

    // Longest message accepted, so a stray client cannot make the program hold its memory.
    static constexpr qint64 kMaximumMessageBytes = 1 << 20;

  signals:
    // A later instance asked to open these drawings (none: come to the front).
    void openRequested(const QStringList& paths);
    // A later pictavo --batch asked to convert these drawings, into outputFolder when it is not empty.
    void batchRequested(const QStringList& paths, const QString& outputFolder);

  private:
    void acceptConnections();
    void readFrom(QLocalSocket* socket);
    bool send(quint32 magic, const QByteArray& body, int timeoutMs) const;

    QString m_socketPath;
    QLocalServer* m_server = nullptr;
};

} // namespace pictavo::app
