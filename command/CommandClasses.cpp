#include "command/CommandClasses.h"

#include "command/GCommandComposite.h"
#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GDownloadFace.h"
#include "command/GDownloadHeaderCommand.h"
#include "command/GErrorCommand.h"
#include "command/GGraphicBundle.h"
#include "command/GJobAbort.h"
#include "command/GManualDuplexFirstHalf.h"
#include "command/GNoCommand.h"
#include "command/GNullCommand.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "command/GPassThroughCommand.h"
#include "command/GState.h"

namespace {
const KitClassRow rows[] = {
    {GState::kClassId, "GState", createPersistent<GState>},
    {GGraphicBundle::kClassId, "GGraphicBundle", createPersistent<GGraphicBundle>},
    {GDocumentStart::kClassId, "GDocumentStart", createPersistent<GDocumentStart>},
    {GDocumentEnd::kClassId, "GDocumentEnd", createPersistent<GDocumentEnd>},
    {GPageStart::kClassId, "GPageStart", createPersistent<GPageStart>},
    {GPageEnd::kClassId, "GPageEnd", createPersistent<GPageEnd>},
    {GNullCommand::kClassId, "GNullCommand", createPersistent<GNullCommand>},
    {GJobAbort::kClassId, "GJobAbort", createPersistent<GJobAbort>},
    {GErrorCommand::kClassId, "GErrorCommand", createPersistent<GErrorCommand>},
    {GNoCommand::kClassId, "GNoCommand", createPersistent<GNoCommand>},
    {GManualDuplexFirstHalf::kClassId, "GManualDuplexFirstHalf",
     createPersistent<GManualDuplexFirstHalf>},
    {GCommandComposite::kClassId, "GCommandComposite", createPersistent<GCommandComposite>},
    {GPassThroughCommand::kClassId, "GPassThroughCommand", createPersistent<GPassThroughCommand>},
    {GDownloadHeaderCommand::kClassId, "GDownloadHeaderCommand",
     createPersistent<GDownloadHeaderCommand>},
    {GDownloadFace::kClassId, "GDownloadFace", createPersistent<GDownloadFace>},
};
} // namespace

std::span<const KitClassRow> commandClassRows() { return rows; }
