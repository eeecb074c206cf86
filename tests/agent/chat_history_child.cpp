// Saves <count> conversations into a history folder, then adds a message to the first. With
// VELMORA_FAULT_POINT "between-conversation-and-index" it stops before the index of that last
// save is renamed into place, says so on its error output and waits to be killed there.
#include "core/foundation/types/json_file.h"
#include "features/agent/data/chat_history_repository.h"
#include "features/agent/ui/models/agent_conversation.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

using namespace velmora;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString dataDirectory = QString::fromLocal8Bit(argv[1]);
    const int count = QString::fromLocal8Bit(argv[2]).toInt();
    ChatHistoryRepository repository([dataDirectory] { return Result<QString>(dataDirectory); });
    const bool stop = qgetenv("VELMORA_FAULT_POINT") == "between-conversation-and-index";
    int indexWrites = 0;
    setAtomicWriteFaultHookForTesting([&](const QString &path) {
        if (!path.endsWith(QLatin1String("_index.json")) || !stop || ++indexWrites <= count)
            return true;
        std::fprintf(stderr, "fault point between-conversation-and-index\n");
        std::fflush(stderr);
        for (;;)
            QThread::sleep(1);
    });
    AgentConversation first;
    for (int i = 0; i < count; ++i) {
        AgentConversation c = AgentConversation::create();
        c.id = QStringLiteral("child_%1").arg(i);
        c = c.addMessage(AgentMessage::user(QStringLiteral("Question %1").arg(i)));
        if (!repository.saveConversation(c))
            return 1;
        if (i == 0)
            first = c;
    }
    return repository.saveConversation(first.addMessage(AgentMessage::user(QStringLiteral("More"))))
        ? 0
        : 1;
}
