/*
 * Finds the transfer module in the helper directories, checks that it offers the expected
 * interface, and remembers the answer for the whole process.
 */
#include "TransferModule.h"

#include "platform/ProgramFiles.h"
#include "platform/ProgramModule.h"

#include <QCoreApplication>

namespace palvex {

TransferModuleLoad loadTransferModuleFrom(const QStringList& dirs) {
    const ProgramModule loaded = loadProgramModule(dirs, TransferModuleName);
    TransferModuleLoad result;
    // The cast gives null both when nothing was loaded and when the loaded object lacks the
    // interface, so either case gets an error text.
    result.module = qobject_cast<TransferModule*>(loaded.instance);
    if (!result.module)
        result.error = programModuleFailure(loaded, TransferModuleName,
                                            QStringLiteral("postia ei voi hakea eikä lähettää"));
    return result;
}

TransferModuleLoad loadTransferModule() {
    // A failure is remembered too, so a module installed later is found only after a restart.
    static const TransferModuleLoad loaded = loadTransferModuleFrom(
        programFileDirs(QCoreApplication::applicationDirPath(), ProgramFileKind::Helper));
    return loaded;
}

} // namespace palvex
