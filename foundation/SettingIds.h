// The attribute ids of the settings: the settings root and its composites, the device tree,
// the printer configuration, the graphics state and the job and page settings. Each id has one
// name, here, and every library reads and builds its settings trees through these names.
// Comments give the id in hexadecimal.
#pragma once

#include <cstdint>

// The settings root and its composites.
// User-interface state; stays out of the device mode.
inline constexpr std::int32_t kUIStateId = 283; // 0x11B
// Document attribute set, and the job default-state template.
inline constexpr std::int32_t kDocumentSetId = 246; // 0xF6
// Page attribute set, and the page default-state template.
inline constexpr std::int32_t kPageSetId = 256; // 0x100
// A peripheral's state set.
inline constexpr std::int32_t kPeripheralSetId = 243; // 0xF3
// Graphic attribute set.
inline constexpr std::int32_t kGraphicSetId = 244; // 0xF4
// Base-settings template (default job settings).
inline constexpr std::int32_t kBaseTemplateId = 359; // 0x167
// Base settings; also a named entry's content.
inline constexpr std::int32_t kBaseSettingsId = 360; // 0x168
// Job options (the "printing" group).
inline constexpr std::int32_t kJobOptionsId = 362;  // 0x16A
inline constexpr std::int32_t kPageOptionsId = 363; // 0x16B
// Print-feature settings.
inline constexpr std::int32_t kDocumentSettingsId = 364; // 0x16C
// Installed options (the "physical" group).
inline constexpr std::int32_t kInstalledOptionsId = 365; // 0x16D
// In the print-feature settings: the title of the page the property sheet was left on, the
// page it opens on next.
inline constexpr std::int32_t kSheetStartPageId = 1118; // 0x45E
// Driver-internal settings.
inline constexpr std::int32_t kDriverSettingsId = 366; // 0x16E
// The job extensions' data (their data list, kExtensionDataListId).
inline constexpr std::int32_t kExtensionDataId = 367; // 0x16F
// Further settings, stored apart: the job extensions' registrations
// (kExtensionRegistrationsId).
inline constexpr std::int32_t kFurtherSettingsId = 368; // 0x170
// Printer model list: named entries.
inline constexpr std::int32_t kNamedEntriesId = 369; // 0x171
inline constexpr std::int32_t kEntryNameId = 370;    // 0x172
// Template entry of the printer configuration.
inline constexpr std::int32_t kTemplateEntryId = 375; // 0x177
inline constexpr std::int32_t kEntryMovedId = 376;    // 0x178
inline constexpr std::int32_t kWatermarkListId = 378; // 0x17A
inline constexpr std::int32_t kEntryTemplateId = 380; // 0x17C
inline constexpr std::int32_t kDefaultsOnlyId = 63;
// Accepts every member; the converter's changed list.
inline constexpr std::int32_t kOpenSettingsId = 1101; // 0x44D
// Driver-internal settings: the settings the configuration library locks.
inline constexpr std::int32_t kLockListId = 1102; // 0x44E
// What the configuration library keeps of the job and print-feature settings, and its copies of
// TrueType as bitmaps (kTrueTypeAsBitmapId) and all text black (kTextAsBlackId).
inline constexpr std::int32_t kDeviceSettingsId = 328;         // 0x148
inline constexpr std::int32_t kDeviceTrueTypeAsBitmapId = 220; // 0xDC
inline constexpr std::int32_t kDeviceTextAsBlackId = 589;      // 0x24D
inline constexpr std::int32_t kAcceptedEverywhereId = 0x40000018;
inline constexpr std::int32_t kCustomSizeTemplateId = 0x40000019;
// UI state: the media of the custom paper size last looked up (the guardian keeps it).
inline constexpr std::int32_t kCustomMediaEntryId = 0x40000017;
// UI state: non-zero disables the button that opens the custom paper size dialog, and the one
// that opens the watermark details (unless the host option 8 holds).
inline constexpr std::int32_t kCustomSizeButtonStateId = 0x40000039;
// The quick-set pool: the composite of the named setting sets.
inline constexpr std::int32_t kQuicksetPoolId = 0x40000047;
inline constexpr std::int32_t kMigratedRootId = 0x4000005C;
// Stored form of the tree (under 366 under 359).
inline constexpr std::int32_t kTreeFormSwitchId = 940; // 0x3AC
// Installed-option ids to registry value names.
inline constexpr std::int32_t kOptionValueNamesId = 950; // 0x3B6
// Allows the model-name lookup.
inline constexpr std::int32_t kModelLookupId = 1122; // 0x462

// The device tree and peripherals.
inline constexpr std::int32_t kAddOnSettingId = 64; // 0x40
// The printer, a member of the device tree.
inline constexpr std::int32_t kPrinterPeripheralId = 76; // 0x4C
inline constexpr std::int32_t kTrayMapId = 84;           // 0x54
// Printing-language tray map.
inline constexpr std::int32_t kPdlTrayMapId = 85;           // 0x55
inline constexpr std::int32_t kPaperHandlingDevicesId = 90; // 0x5A
// PJL bin names.
inline constexpr std::int32_t kPjlBinMapId = 93; // 0x5D
// The printer's printing language, its input.
inline constexpr std::int32_t kLanguageWriterId = 101; // 0x65
// The printer's job wrapper, its output.
inline constexpr std::int32_t kJobWrapperId = 106; // 0x6A
inline constexpr std::int32_t kMediaPoolId = 189;  // 0xBD
inline constexpr std::int32_t kIdMappingsId = 191; // 0xBF
// Supported sizes: paper-size id to name.
inline constexpr std::int32_t kSupportedSizesId = 192;         // 0xC0
inline constexpr std::int32_t kUserFormMappingsId = 194;       // 0xC2
inline constexpr std::int32_t kConfigurationMediaListId = 195; // 0xC3
// A peripheral's configuration.
inline constexpr std::int32_t kConfigurationId = 198; // 0xC6
// Work space (capacity) of a peripheral.
inline constexpr std::int32_t kWorkSpaceId = 202; // 0xCA
// Configuration reported by the printer.
inline constexpr std::int32_t kFeederConfigurationId = 228; // 0xE4
inline constexpr std::int32_t kCachedSettingId = 339;       // 0x153
inline constexpr std::int32_t kDeviceTreeId = 353;          // 0x161
// Printing-language name.
inline constexpr std::int32_t kLanguageNameId = 373;        // 0x175
inline constexpr std::int32_t kConfigurationStringId = 401; // 0x191
// The file name of the tab-sheet module that shows the pages on Windows 3.x.
inline constexpr std::int32_t kTabSheetModuleId = 435; // 0x1B3
// The file name of the module that exports the configuration library's hook.
inline constexpr std::int32_t kHookModuleNameId = 994; // 0x3E2
// Printer configuration: the job extensions' switch (5: switched off).
inline constexpr std::int32_t kExtensionsSwitchId = 984; // 0x3D8
// Printer configuration: whether the PCL XL writer may pass application data through (0: when
// the printer's "PassThrough" value is 1, 1: unless it is 0).
inline constexpr std::int32_t kPassThroughRuleId = 1115; // 0x45B
// Printer configuration: the string table of the Unicode job names.
inline constexpr std::int32_t kUnicodeNameTableId = 1026; // 0x402
// Printer configuration: the gray converters' blocks (kGrayWeightsId, kGrayTablesId).
inline constexpr std::int32_t kGrayConvertersId = 970; // 0x3CA
inline constexpr std::int32_t kGrayWeightsId = 971;    // 0x3CB
inline constexpr std::int32_t kGrayTablesId = 972;     // 0x3CC
// Printer configuration: the setting presets, and (installed options) the preset chosen.
inline constexpr std::int32_t kSettingPresetsId = 1244;      // 0x4DC
inline constexpr std::int32_t kSettingPresetChoiceId = 1243; // 0x4DB
inline constexpr std::int32_t kDeviceFontListId = 414;       // 0x19E
// A media.
inline constexpr std::int32_t kMediaId = 190;           // 0xBE
inline constexpr std::int32_t kMarginPoolId = 959;      // 0x3BF
inline constexpr std::int32_t kResolutionValueId = 958; // 0x3BE
// On-disk command composite: stored state.
inline constexpr std::int32_t kStoredStateId = 406; // 0x196
// On-disk command composite: font file.
inline constexpr std::int32_t kFontFileId = 407; // 0x197
// On-disk command composite: driver key.
inline constexpr std::int32_t kDriverKeyId = 408; // 0x198

// Capabilities of the printer configuration.
// Capability composite.
inline constexpr std::int32_t kCapabilitiesId = 112; // 0x70
inline constexpr std::int32_t kClipCapsId = 113;     // 0x71
inline constexpr std::int32_t kCurveCapsId = 116;    // 0x74
inline constexpr std::int32_t kLineCapsId = 118;     // 0x76
inline constexpr std::int32_t kPolygonCapsId = 120;  // 0x78
inline constexpr std::int32_t kBitmapCapsId = 126;   // 0x7E
// Raster caps; text caps read the same set.
inline constexpr std::int32_t kRasterCapsId = 127;        // 0x7F
inline constexpr std::int32_t kDeviceTextCapsId = 128;    // 0x80
inline constexpr std::int32_t kPenStyleCapsId = 133;      // 0x85
inline constexpr std::int32_t kCaps1CapabilitiesId = 137; // 0x89
inline constexpr std::int32_t kCaps1SettingId = 298;      // 0x12A
inline constexpr std::int32_t kCaps1CapsId = 751;         // 0x2EF
inline constexpr std::int32_t kTwoColoursId = 518;        // 0x206
inline constexpr std::int32_t kTechnologyTextId = 560;    // 0x230
inline constexpr std::int32_t kClassMajorId = 561;        // 0x231
inline constexpr std::int32_t kClassMinorId = 562;        // 0x232
inline constexpr std::int32_t kHelpFileId = 374;          // 0x176
// Device data: the sheet's configuration update goes through the automatic configuration.
inline constexpr std::int32_t kAutomaticUpdateId = 1117; // 0x45D
// The printer configuration's two flags that the query driver caches.
inline constexpr std::int32_t kFirstQueryFlagId = 1100;  // 0x44C
inline constexpr std::int32_t kSecondQueryFlagId = 1025; // 0x401
// Document part of the settings, as the configuration calls read it: automatic configuration
// enabled (kSecondQueryFlagId), update from the printer on open, configuration-library
// synchronisation enabled (kFirstQueryFlagId), show the job name.
inline constexpr std::int32_t kUpdateOnOpenId = 306; // 0x132
inline constexpr std::int32_t kShowJobNameId = 1033; // 0x409
// Installed options: the forms are listed with the bins (0 when not).
inline constexpr std::int32_t kFormsAsBinsId = 197; // 0xC5
// Printer configuration: the font file of the first font DIMM, and its mass-storage fonts.
inline constexpr std::int32_t kFirstDimmFontFileId = 445; // 0x1BD
inline constexpr std::int32_t kDimmMassStorageId = 317;   // 0x13D
// Device data: 1 while the printer takes font DIMMs.
inline constexpr std::int32_t kDimmSlotsPresentId = 237; // 0xED

// Graphics-state attributes.
inline constexpr std::int32_t kBrushId = 154; // 0x9A
inline constexpr std::int32_t kPenId = 160;   // 0xA0
inline constexpr std::int32_t kCapId = 166;   // 0xA6
inline constexpr std::int32_t kJointId = 172; // 0xAC
// Clip region; the driver's clip to the page.
inline constexpr std::int32_t kClipId = 177;            // 0xB1
inline constexpr std::int32_t kFillModeId = 182;        // 0xB6
inline constexpr std::int32_t kRasterOperationId = 183; // 0xB7

// Colour handling.
// The colour settings of a job: one of the three generations of GTintwiseAttribute.
inline constexpr std::int32_t kTintwiseSettingsId = 295; // 0x127
// The second colour settings copied into each job; its first generation's colour maps are
// 16, 22, 32.
inline constexpr std::int32_t kTintwiseAlternateId = 227; // 0xE3
// A writer's configuration lists: colour-handling code to device value or string.
inline constexpr std::int32_t kHalftoneListId = 533;     // 0x215
inline constexpr std::int32_t kColourMapListId = 537;    // 0x219
inline constexpr std::int32_t kNeutralGraysListId = 543; // 0x21F
inline constexpr std::int32_t kEdgeControlListId = 545;  // 0x221
inline constexpr std::int32_t kSrgbColourListId = 552;   // 0x228
// Document settings: present, the PCL XL writer sets adaptive halftoning for all object types
// at once.
inline constexpr std::int32_t kAdaptiveForAllId = 553; // 0x229
// Printer configuration: how the page's colour treatment goes out; 5: the sRGB colours in the
// vendor form, and the colour items in the second form of the command.
inline constexpr std::int32_t kPageColourSetupId = 1245; // 0x4DD

// Paper, media and trays.
inline constexpr std::int32_t kDuplexSizesId = 188; // 0xBC
// Installed duplex unit.
inline constexpr std::int32_t kDuplexUnitId = 204; // 0xCC
// Default media of a page.
inline constexpr std::int32_t kDefaultMediaId = 259; // 0x103
inline constexpr std::int32_t kPaperSourceId = 258;  // 0x102
// Duplex unit installed, as the printer configuration holds it.
// The driver work space the printer reported, in the installed options.
inline constexpr std::int32_t kWorkSpaceInstalledId = 307;  // 0x133
inline constexpr std::int32_t kDuplexUnitInstalledId = 308; // 0x134
// A hard disk in the printer (1) or none (0), in the installed options.
inline constexpr std::int32_t kHardDiskInstalledId = 239; // 0xEF
// Job retention available (1) or not (0), in the installed options.
inline constexpr std::int32_t kJobRetentionInstalledId = 520; // 0x208
// The job's page order: 0 front to back, 1 back to front.
inline constexpr std::int32_t kOutputOrderId = 710; // 0x2C6
// Straight paper path.
inline constexpr std::int32_t kStraightPaperPathId = 905; // 0x389
// The page order is inverted for duplex jobs.
inline constexpr std::int32_t kDuplexOrderInversionId = 1116; // 0x45C
// Face-up output.
inline constexpr std::int32_t kFaceUpOutputId = 1229; // 0x4CD
inline constexpr std::int32_t kPaperSizeId = 260;     // 0x104
inline constexpr std::int32_t kOtherSourceId = 263;   // 0x107
// Covers and the last page: trays and media types of their own.
inline constexpr std::int32_t kOtherMediaTypeId = 262;       // 0x106
inline constexpr std::int32_t kBackCoverChoiceId = 920;      // 0x398
inline constexpr std::int32_t kBackCoverSourceId = 921;      // 0x399
inline constexpr std::int32_t kBackCoverMediaTypeId = 973;   // 0x3CD
inline constexpr std::int32_t kLastPageSourceId = 1212;      // 0x4BC
inline constexpr std::int32_t kLastPageMediaTypeId = 1213;   // 0x4BD
inline constexpr std::int32_t kFrontCoverSourceId = 1214;    // 0x4BE
inline constexpr std::int32_t kFrontCoverMediaTypeId = 1215; // 0x4BF
inline constexpr std::int32_t kFrontCoverOnId = 1218;        // 0x4C2
// 1: covers and the last page take sheets of their own when a sheet holds one page.
inline constexpr std::int32_t kSeparateSheetRuleId = 1240; // 0x4D8
// 1 on a page the print driver added blank to fill a sheet.
inline constexpr std::int32_t kAddedBlankPageId = 1246; // 0x4DE
// Second paper size; fit-to-size target.
inline constexpr std::int32_t kSecondPaperSizeId = 272; // 0x110
// Custom-size list.
inline constexpr std::int32_t kCustomSizesId = 276; // 0x114
// The paper of booklet printing.
inline constexpr std::int32_t kBookletPaperSizeId = 280; // 0x118
// The unit of the size text: 1 inches, 2 millimetres, 0 not chosen yet.
inline constexpr std::int32_t kSizeUnitId = 285; // 0x11D
// The tray the custom size limits are taken for.
inline constexpr std::int32_t kCustomSizeTrayId = 977; // 0x3D1
// Device data: per input tray (GOptMediaComposite), the paper sizes it accepts.
inline constexpr std::int32_t kTrayPaperListsId = 978;        // 0x3D2
inline constexpr std::int32_t kMarginGroupId = 331;           // 0x14B
inline constexpr std::int32_t kLeftMarginId = 332;            // 0x14C
inline constexpr std::int32_t kHorizontalMarginId = 501;      // 0x1F5
inline constexpr std::int32_t kVerticalMarginId = 502;        // 0x1F6
inline constexpr std::int32_t kEdgeToEdgeId = 442;            // 0x1BA
inline constexpr std::int32_t kUserFormsId = 701;             // 0x2BD
inline constexpr std::int32_t kUseConfigurationMediaId = 711; // 0x2C7
inline constexpr std::int32_t kCentredMediaId = 713;          // 0x2C9
inline constexpr std::int32_t kBinListId = 1114;              // 0x45A
inline constexpr std::int32_t kExcludedMediaTypesId = 1132;   // 0x46C
// Custom width, tenths of a millimetre.
inline constexpr std::int32_t kCustomWidthId = 1260; // 0x4EC
// Custom height, tenths of a millimetre.
inline constexpr std::int32_t kCustomHeightId = 1261;  // 0x4ED
inline constexpr std::int32_t kMediaTypeTextsId = 906; // 0x38A
inline constexpr std::int32_t kMediaTypeId = 907;      // 0x38B
inline constexpr std::int32_t kTrayKeywordsId = 930;   // 0x3A2
inline constexpr std::int32_t kSourceTrayId = 931;     // 0x3A3
inline constexpr std::int32_t kMediaTypeMapId = 1306;  // 0x51A
// Job settings: the media-type name (text).
inline constexpr std::int32_t kMediaTypeNameId = 261; // 0x105
// Printer configuration: media-type id (value, id 0) to media-type name (text).
inline constexpr std::int32_t kMediaTypeNamesId = 193; // 0xC1
// Printer configuration: the form-to-tray database.
inline constexpr std::int32_t kFormToTrayDatabaseId = 510; // 0x1FE
// The tray whose form the form-to-tray assignment edits.
inline constexpr std::int32_t kFormToTrayEditedTrayId = 511; // 0x1FF
// 1: a paper the printer cannot print may be scaled from a larger one.
inline constexpr std::int32_t kScaleFromLargePaperId = 915; // 0x393

// The PCL 5e writer's configuration and job settings.
// Capability set inside kCapabilitiesId: page framing and drawing bits of the PCL 5e printer.
inline constexpr std::int32_t kPcl5CapabilitiesId = 136; // 0x88
// Media-type numbers: association of a number (value attribute) to a media-type name.
inline constexpr std::int32_t kMediaTypeNumbersId = 196; // 0xC4
// Halftone matrices (GDitherMatrix) of the printer.
inline constexpr std::int32_t kDitherMatricesId = 330; // 0x14A
// Second halftone selector and halftone matrix id of the document.
inline constexpr std::int32_t kDitherSelectorId = 910; // 0x38E
inline constexpr std::int32_t kDitherMatrixId = 911;   // 0x38F
// 1: the halftone matrix must match exactly (with EconoMode on).
inline constexpr std::int32_t kExactDitherId = 1005; // 0x3ED
// 1: the job-information flag brackets the job's own data.
inline constexpr std::int32_t kJobInformationId = 1305; // 0x519

// Resolution.
// Resolution group: 323, 324, 325.
inline constexpr std::int32_t kResolutionId = 249; // 0xF9
// Dots per inch.
inline constexpr std::int32_t kXResolutionId = 323; // 0x143
// Dots per inch.
inline constexpr std::int32_t kYResolutionId = 324;  // 0x144
inline constexpr std::int32_t kBitsPerPixelId = 325; // 0x145
// Printer configuration: resolution entries.
inline constexpr std::int32_t kResolutionListId = 206; // 0xCE
// Document settings: resolution entries.
inline constexpr std::int32_t kDocumentResolutionListId = 1300; // 0x514
// Document settings: copied into the job settings beside the selector.
inline constexpr std::int32_t kDocumentResolutionEntryId = 1301; // 0x515
// 2: the document settings' list.
inline constexpr std::int32_t kResolutionListSelectorId = 1302; // 0x516
inline constexpr std::int32_t kScaledResolutionId = 277;        // 0x115
// Quality code (-1 draft to -4 high): of a preset, of a resolution entry, or chosen.
inline constexpr std::int32_t kQualityNumberId = 902; // 0x386
// Printer configuration: print-quality presets.
inline constexpr std::int32_t kQualityPresetsId = 903; // 0x387
inline constexpr std::int32_t kBitDepthMaskId = 955;   // 0x3BB

// Job and page features.
inline constexpr std::int32_t kRawTextId = 240;             // 0xF0
inline constexpr std::int32_t kManualDuplexEnabledId = 245; // 0xF5
// Job copies.
inline constexpr std::int32_t kCopiesId = 247;        // 0xF7
inline constexpr std::int32_t kBinId = 248;           // 0xF8
inline constexpr std::int32_t kEnhancementId = 250;   // 0xFA
inline constexpr std::int32_t kPageProtectId = 251;   // 0xFB
inline constexpr std::int32_t kEconomodeId = 252;     // 0xFC
inline constexpr std::int32_t kDuplexId = 253;        // 0xFD
inline constexpr std::int32_t kPageCopiesId = 257;    // 0x101
inline constexpr std::int32_t kOrientationId = 265;   // 0x109
inline constexpr std::int32_t kPagesPerSheetId = 266; // 0x10A
inline constexpr std::int32_t kDrawBordersId = 267;   // 0x10B
inline constexpr std::int32_t kPageOrderId = 268;     // 0x10C
inline constexpr std::int32_t kScaleId = 269;         // 0x10D
inline constexpr std::int32_t kFitToSizeId = 270;     // 0x10E
inline constexpr std::int32_t kFitCompanionId = 271;  // 0x10F
// Fit-to-size target media (GMedia) of the job attributes.
inline constexpr std::int32_t kFitTargetMediaId = 273; // 0x111
inline constexpr std::int32_t kStaplingId = 278;       // 0x116
inline constexpr std::int32_t kBookletId = 279;        // 0x117
// The booklet's sheet media (GMedia) of the job attributes, and its sheet order.
inline constexpr std::int32_t kBookletMediaId = 281;      // 0x119
inline constexpr std::int32_t kBookletSheetOrderId = 288; // 0x120
inline constexpr std::int32_t kStorageJobNameId = 282;    // 0x11A
inline constexpr std::int32_t kPersonalKeyId = 284;       // 0x11C
// Job retention.
inline constexpr std::int32_t kRetentionModeId = 287; // 0x11F
inline constexpr std::int32_t kStapleOptionId = 289;  // 0x121
inline constexpr std::int32_t kPrivateId = 290;       // 0x122
inline constexpr std::int32_t kCopyCountId = 291;     // 0x123
inline constexpr std::int32_t kColorSpaceId = 296;    // 0x128
inline constexpr std::int32_t kCompressionId = 297;   // 0x129
// Also in the printer configuration.
inline constexpr std::int32_t kStaplerInstalledId = 311;   // 0x137
inline constexpr std::int32_t kNUpId = 329;                // 0x149
inline constexpr std::int32_t kWatermarkId = 379;          // 0x17B
inline constexpr std::int32_t kWatermarkSourceId = 381;    // 0x17D
inline constexpr std::int32_t kWatermarkNoneId = 382;      // 0x17E
inline constexpr std::int32_t kWatermarkNameId = 383;      // 0x17F
inline constexpr std::int32_t kWatermarkEntryNameId = 384; // 0x180
// The text watermark's members: text, face, character set, style bits, size in points, font
// width, position, angle, the red, green and blue selectors and the shading.
inline constexpr std::int32_t kWatermarkTextId = 385;     // 0x181
inline constexpr std::int32_t kWatermarkFaceId = 386;     // 0x182
inline constexpr std::int32_t kWatermarkCharSetId = 387;  // 0x183
inline constexpr std::int32_t kWatermarkStyleId = 388;    // 0x184
inline constexpr std::int32_t kWatermarkSizeId = 390;     // 0x186
inline constexpr std::int32_t kWatermarkWidthId = 392;    // 0x188
inline constexpr std::int32_t kWatermarkPositionId = 393; // 0x189
inline constexpr std::int32_t kWatermarkAngleId = 394;    // 0x18A
inline constexpr std::int32_t kWatermarkRedId = 398;      // 0x18E
inline constexpr std::int32_t kWatermarkGreenId = 399;    // 0x18F
inline constexpr std::int32_t kWatermarkBlueId = 400;     // 0x190
inline constexpr std::int32_t kWatermarkShadingId = 403;  // 0x193
inline constexpr std::int32_t kQualityId = 405;           // 0x195
inline constexpr std::int32_t kBlackHandlingId = 410;     // 0x19A
// The watermark entries' further members: 389 written as 0, 396 and 397 read by the page
// filter only (written as 0), the factory kind 1112 (0 none, 1 to 3 the factory watermarks,
// 999 any other; also of the selected name) and 1125, 2 on an entry made or retyped while the
// host option 8 holds.
inline constexpr std::int32_t kWatermarkReservedId = 389; // 0x185
inline constexpr std::int32_t kWatermarkOffsetXId = 396;  // 0x18C
inline constexpr std::int32_t kWatermarkOffsetYId = 397;  // 0x18D
inline constexpr std::int32_t kWatermarkKindId = 1112;    // 0x458
inline constexpr std::int32_t kWatermarkMarkId = 1125;    // 0x465
// Device data: the range of watermark sizes in points.
inline constexpr std::int32_t kWatermarkSizeRangeId = 391; // 0x187
// The default shade of new factory watermarks.
inline constexpr std::int32_t kWatermarkDefaultShadeId = 924; // 0x39C
// UI state: the low and high halves of the handle of the watermark edit state shared by the
// sheet's watermark features.
inline constexpr std::int32_t kWatermarkEditHandleLowId = 0x40000055;
inline constexpr std::int32_t kWatermarkEditHandleHighId = 0x40000054;
// UI state: the question-mark button of the watermark list (2 while one can be added, 1 when
// the list is full) and its message.
inline constexpr std::int32_t kWatermarkListButtonId = 0x40000048;
inline constexpr std::int32_t kWatermarkListMessageId = 0x40000049;
// UI state: 1 while the page preview shows its paper size text, 0 after its context menu.
inline constexpr std::int32_t kPreviewSizeTextId = 0x40000042;
// User name.
inline constexpr std::int32_t kStorageUserId = 440;             // 0x1B8
inline constexpr std::int32_t kPJLSwitchId = 579;               // 0x243
inline constexpr std::int32_t kTemplatesId = 596;               // 0x254
inline constexpr std::int32_t kEncapsulatedPostScriptId = 601;  // 0x259
inline constexpr std::int32_t kBindingId = 612;                 // 0x264
inline constexpr std::int32_t kFormsWantedId = 702;             // 0x2BE
inline constexpr std::int32_t kCleaningId = 703;                // 0x2BF
inline constexpr std::int32_t kFormCapabilitiesId = 750;        // 0x2EE
inline constexpr std::int32_t kPanelTextId = 800;               // 0x320
inline constexpr std::int32_t kOperatorMessageId = 801;         // 0x321
inline constexpr std::int32_t kVendorId = 900;                  // 0x384
inline constexpr std::int32_t kPrintQualityId = 901;            // 0x385
inline constexpr std::int32_t kDownloadOverheadId = 932;        // 0x3A4
inline constexpr std::int32_t kRectangleModeId = 935;           // 0x3A7
inline constexpr std::int32_t kDriverTextId = 956;              // 0x3BC
inline constexpr std::int32_t kUserId = 975;                    // 0x3CF
inline constexpr std::int32_t kBookletAtOptionalBinsId = 982;   // 0x3D6
inline constexpr std::int32_t kExtraLinesId = 985;              // 0x3D9
inline constexpr std::int32_t kRawStringsId = 986;              // 0x3DA
inline constexpr std::int32_t kWorkgroupId = 999;               // 0x3E7
inline constexpr std::int32_t kComputerId = 1000;               // 0x3E8
inline constexpr std::int32_t kNoClosingUELId = 1006;           // 0x3EE
inline constexpr std::int32_t kOSTextId = 1007;                 // 0x3EF
inline constexpr std::int32_t kApplicationTextId = 1008;        // 0x3F0
inline constexpr std::int32_t kTurboId = 1009;                  // 0x3F1
inline constexpr std::int32_t kManualDuplexPermissionId = 1010; // 0x3F2
inline constexpr std::int32_t kQualityCompressionId = 1012;     // 0x3F4
inline constexpr std::int32_t kUsageId = 1021;                  // 0x3FD
inline constexpr std::int32_t kModuleNameId = 1022;             // 0x3FE
inline constexpr std::int32_t kUncompressedRasterId = 1023;     // 0x3FF
inline constexpr std::int32_t kUtf8Id = 1027;                   // 0x403
inline constexpr std::int32_t kPlanesSwitchId = 1030;           // 0x406
inline constexpr std::int32_t kUserSourceId = 1034;             // 0x40A
inline constexpr std::int32_t kJobNameSourceId = 1035;          // 0x40B
inline constexpr std::int32_t kClockId = 1121;                  // 0x461
// No duplex attribute on the page.
inline constexpr std::int32_t kManualDuplexPassId = 1123;  // 0x463
inline constexpr std::int32_t kAlternateOutputId = 1127;   // 0x467
inline constexpr std::int32_t kBackSideId = 1128;          // 0x468
inline constexpr std::int32_t kCommentModeId = 1130;       // 0x46A
inline constexpr std::int32_t kCompanionTextId = 1131;     // 0x46B
inline constexpr std::int32_t kDryTimeId = 1133;           // 0x46D
inline constexpr std::int32_t kStaplingChoiceId = 1200;    // 0x4B0
inline constexpr std::int32_t kPunchId = 1201;             // 0x4B1
inline constexpr std::int32_t kImageShiftId = 1202;        // 0x4B2
inline constexpr std::int32_t kFoldChoiceId = 1209;        // 0x4B9
inline constexpr std::int32_t kFrontCoverTrayId = 1216;    // 0x4C0
inline constexpr std::int32_t kBackCoverTrayId = 1217;     // 0x4C1
inline constexpr std::int32_t kFrontCoverId = 1219;        // 0x4C3
inline constexpr std::int32_t kBackCoverId = 1220;         // 0x4C4
inline constexpr std::int32_t kSmoothingId = 1223;         // 0x4C7
inline constexpr std::int32_t kSecondEnhancementId = 1228; // 0x4CC
inline constexpr std::int32_t kFinisherSelectorId = 1231;  // 0x4CF
inline constexpr std::int32_t kDuplicateJobId = 1232;      // 0x4D0
inline constexpr std::int32_t kOrientationModeId = 1233;   // 0x4D1
inline constexpr std::int32_t kOrientationChoiceId = 1234; // 0x4D2
inline constexpr std::int32_t kNupOrientationId = 1235;    // 0x4D3
inline constexpr std::int32_t kFaceSelectionId = 1236;     // 0x4D4
inline constexpr std::int32_t kErrorReportId = 1237;       // 0x4D5
inline constexpr std::int32_t kWidthSensorModeId = 1238;   // 0x4D6
inline constexpr std::int32_t kWidthThresholdId = 1239;    // 0x4D7
inline constexpr std::int32_t kEdgeControlSwitchId = 1304; // 0x518

// The device mode's public fields.
// Printer configuration: the range of copies and the range of duplex values.
inline constexpr std::int32_t kCopyRangeId = 199;   // 0xC7
inline constexpr std::int32_t kDuplexRangeId = 203; // 0xCB
// Printer configuration: the allowed orientations (degrees).
inline constexpr std::int32_t kOrientationListId = 205; // 0xCD
// Non-zero: a portrait or landscape request keeps the rotated variant more often.
inline constexpr std::int32_t kRotatedOrientationId = 929; // 0x3A1
// Printer configuration: collated copies (multiple originals) available.
inline constexpr std::int32_t kCollateAvailableId = 231; // 0xE7
// Job collation: 0 off, 1 on.
inline constexpr std::int32_t kCollateId = 292; // 0x124
// Printer configuration: 1 when the colour choice (kColorSpaceId) governs dmColor.
inline constexpr std::int32_t kColorChoiceId = 294; // 0x126
// Image colour matching method (0 none, 1..3) and intent (0..3), reported when
// kCaps1SettingId is 1.
inline constexpr std::int32_t kColorMatchingMethodId = 350; // 0x15E
inline constexpr std::int32_t kColorMatchingIntentId = 351; // 0x15F
// TrueType as bitmaps.
inline constexpr std::int32_t kTrueTypeAsBitmapId = 293; // 0x125
// 1: a two-sided job keeps its layout (scaled).
inline constexpr std::int32_t kDuplexScalingId = 983; // 0x3D7
// Capability set inside kCapabilitiesId: bit 0, TrueType mode survives a paper change.
inline constexpr std::int32_t kPaperChangeCapabilitiesId = 135; // 0x87

// The PostScript writer's job settings (document set) and configuration.
// 1: the application makes the whole PostScript job.
inline constexpr std::int32_t kApplicationPostScriptId = 600; // 0x258
inline constexpr std::int32_t kErrorHandlerId = 581;          // 0x245
// Choices of the two job-setup lines, and the configuration's string tables they choose from.
inline constexpr std::int32_t kFirstSetupLineId = 605;     // 0x25D
inline constexpr std::int32_t kFirstSetupStringsId = 607;  // 0x25F
inline constexpr std::int32_t kSecondSetupLineId = 608;    // 0x260
inline constexpr std::int32_t kSecondSetupStringsId = 609; // 0x261
inline constexpr std::int32_t kMirrorImageId = 575;        // 0x23F
inline constexpr std::int32_t kNegativeImageId = 576;      // 0x240
// 0: binary data allowed.
inline constexpr std::int32_t kAsciiOnlyId = 574;         // 0x23E
inline constexpr std::int32_t kAscii85Id = 580;           // 0x244
inline constexpr std::int32_t kPrinterHalftoneId = 582;   // 0x246
inline constexpr std::int32_t kScreenFrequencyId = 583;   // 0x247
inline constexpr std::int32_t kScreenAngleId = 584;       // 0x248
inline constexpr std::int32_t kTrueTypeDownloadId = 570;  // 0x23A
inline constexpr std::int32_t kResidentFontsOnlyId = 571; // 0x23B
// Ctrl-D before the job header and after the job trailer.
inline constexpr std::int32_t kLeadingCtrlDId = 577;  // 0x241
inline constexpr std::int32_t kTrailingCtrlDId = 578; // 0x242
// The second output-bin value, in the current state.
inline constexpr std::int32_t kOutputBinOptionId = 213; // 0xD5
// Page set: the page size is sent short side first whatever the orientation.
inline constexpr std::int32_t kPortraitPageSizeId = 954; // 0x3BA
// Document set: the colour-control choice and the device's default colour control.
inline constexpr std::int32_t kColourControlChoiceId = 304;  // 0x130
inline constexpr std::int32_t kColourControlDefaultId = 208; // 0xD0

// What the printer reports through the network registry agent, inside kFeederConfigurationId:
// the reported model and the accepted model names, the result of the last update, memory,
// the options reported as present, and the index ranges of what is asked for.
inline constexpr std::int32_t kReportedModelId = 229;       // 0xE5
inline constexpr std::int32_t kAcceptedModelsId = 230;      // 0xE6
inline constexpr std::int32_t kAgentUpdateStatusId = 313;   // 0x139
inline constexpr std::int32_t kMemorySizeId = 201;          // 0xC9
inline constexpr std::int32_t kPageFrameMemoryId = 1211;    // 0x4BB
inline constexpr std::int32_t kFirstTrayPresentId = 980;    // 0x3D4
inline constexpr std::int32_t kScannerAttachedId = 1011;    // 0x3F3
inline constexpr std::int32_t kJobStorageAvailableId = 441; // 0x1B9
inline constexpr std::int32_t kHardDiskCountId = 226;       // 0xE2
inline constexpr std::int32_t kOptionEntriesId = 1208;      // 0x4B8
inline constexpr std::int32_t kOptionModelNameId = 1206;    // 0x4B6
inline constexpr std::int32_t kOptionFlagMemberId = 1207;   // 0x4B7
inline constexpr std::int32_t kDeviceIndexRangeId = 232;    // 0xE8
inline constexpr std::int32_t kInputIndexRangeId = 233;     // 0xE9
inline constexpr std::int32_t kOutputIndexRangeId = 234;    // 0xEA
inline constexpr std::int32_t kDiskIndexRangeId = 236;      // 0xEC
inline constexpr std::int32_t kMediaIndexRangeId = 700;     // 0x2BC
inline constexpr std::int32_t kRenamedBinRangeId = 555;     // 0x22B
inline constexpr std::int32_t kFirstBinNameRangeId = 556;   // 0x22C
inline constexpr std::int32_t kReportedBinNamesId = 314;    // 0x13A
// Printer configuration: the trays' kind for the manual-duplex half orders (2, else 1).
inline constexpr std::int32_t kTrayKindId = 1226; // 0x4CA

// The job extensions' registrations (under kFurtherSettingsId) and data (under kExtensionDataId):
// the list and, in each entry, its owner, name, subtitle, detail, job module, support text,
// note, slot index (0 to 3) and flags; the data list and each entry's data.
inline constexpr std::int32_t kExtensionRegistrationsId = 987; // 0x3DB
inline constexpr std::int32_t kExtensionOwnerId = 988;         // 0x3DC
inline constexpr std::int32_t kExtensionNameId = 989;          // 0x3DD
inline constexpr std::int32_t kExtensionSubtitleId = 990;      // 0x3DE
inline constexpr std::int32_t kExtensionDetailId = 991;        // 0x3DF
inline constexpr std::int32_t kExtensionJobModuleId = 992;     // 0x3E0
inline constexpr std::int32_t kExtensionSupportId = 993;       // 0x3E1
// Shares its number with kHookModuleNameId: a member of an extension's entry, not of the
// printer configuration.
inline constexpr std::int32_t kExtensionNoteId = 994;      // 0x3E2
inline constexpr std::int32_t kExtensionIndexId = 995;     // 0x3E3
inline constexpr std::int32_t kExtensionFlagsId = 996;     // 0x3E4
inline constexpr std::int32_t kExtensionDataListId = 997;  // 0x3E5
inline constexpr std::int32_t kExtensionDataEntryId = 998; // 0x3E6

// Document settings: all text black; the raster mode chosen (1 to 3); 1: the first page's
// source serves the first sheet's pages only (the configuration library's print quality also
// takes 1 to mean 600 dpi whatever the quality).
inline constexpr std::int32_t kTextAsBlackId = 585;        // 0x249
inline constexpr std::int32_t kRasterModeId = 255;         // 0xFF
inline constexpr std::int32_t kDifferentFirstPageId = 264; // 0x108
// Job options: a photo media is chosen; the job's name, and the name of a job whose document
// names none.
inline constexpr std::int32_t kPhotoMediaId = 1029;     // 0x405
inline constexpr std::int32_t kJobNameId = 1031;        // 0x407
inline constexpr std::int32_t kDefaultJobNameId = 1032; // 0x408
// Capability set inside kCapabilitiesId: bit 0 refuses data passed through.
inline constexpr std::int32_t kPassThroughRefusalId = 565; // 0x235
// Installed options (and the printer configuration, for the device capabilities): a collating
// unit is installed; the unit collates.
inline constexpr std::int32_t kCollationInstalledId = 310; // 0x136
inline constexpr std::int32_t kUnitCollatesId = 451;       // 0x1C3
// A print-quality profile: pairs 8 to 10 count only while this is not 0; the profile's
// resolution.
inline constexpr std::int32_t kGrayPairsSwitchId = 593;   // 0x251
inline constexpr std::int32_t kProfileResolutionId = 222; // 0xDE
// Installed options: the model's bundle (a name id), and the bundle's option value that the
// feeder configuration takes.
inline constexpr std::int32_t kModelBundleId = 927;  // 0x39F
inline constexpr std::int32_t kBundleOptionId = 976; // 0x3D0
// Document settings: the printer's name and description as display strings.
inline constexpr std::int32_t kPrinterDisplayNameId = 516; // 0x204
inline constexpr std::int32_t kPrinterDescriptionId = 517; // 0x205
// Default settings: job retention is switched off when the hard disk goes (non-zero). Installed
// options: the printer's memory in megabytes. The watermark dialogs' flag: 0 while the
// watermark details refresh their controls, 1 after; non-zero lifts the details' access
// restriction.
inline constexpr std::int32_t kJobRetentionResetId = 519; // 0x207
inline constexpr std::int32_t kInstalledMemoryId = 925;   // 0x39D
inline constexpr std::int32_t kWatermarkFlagId = 1126;    // 0x466
// UI-state pairs (restriction state, message id) of the print-quality details: TrueType as
// bitmaps, resolution enhancement, the page and the graphics as raster, all text in black.
inline constexpr std::int32_t kTrueTypeAsBitmapStateId = 0x4000003B;
inline constexpr std::int32_t kTrueTypeAsBitmapMessageId = 0x4000003C;
inline constexpr std::int32_t kEnhancementStateId = 0x4000003D;
inline constexpr std::int32_t kEnhancementMessageId = 0x4000003E;
inline constexpr std::int32_t kPageRasterStateId = 0x400000A3;
inline constexpr std::int32_t kPageRasterMessageId = 0x400000A4;
inline constexpr std::int32_t kGraphicsRasterStateId = 0x400000A5;
inline constexpr std::int32_t kGraphicsRasterMessageId = 0x400000A6;
inline constexpr std::int32_t kTextAsBlackStateId = 0x400000A7;
inline constexpr std::int32_t kTextAsBlackMessageId = 0x400000A8;
// UI-state entries of a sheet without the right to store system settings: the paper page's
// message (its state is kCustomSizeButtonStateId), the first page part's state, the quick
// sets' pair and the watermark details' pair.
inline constexpr std::int32_t kWriteAccessMessageId = 0x4000003A;
inline constexpr std::int32_t kFirstPartAccessStateId = 0x400000B9;
inline constexpr std::int32_t kQuicksetAccessStateId = 0x4000009D;
inline constexpr std::int32_t kQuicksetAccessMessageId = 0x4000009E;
inline constexpr std::int32_t kWatermarkAccessStateId = 0x4000009F;
inline constexpr std::int32_t kWatermarkAccessMessageId = 0x400000A0;
// UI-state pairs of the configuration mode: the options matched to the printer's reported
// configuration, and the bidirectional channel.
inline constexpr std::int32_t kConfigurationStateId = 0x40000031;
inline constexpr std::int32_t kConfigurationMessageId = 0x40000032;
inline constexpr std::int32_t kBidiStateId = 0x40000033;
inline constexpr std::int32_t kBidiMessageId = 0x40000034;
// Installed options: the paper-handling devices. The names of the optional input and output
// units installed, the envelope feeder, and the default members of the main device, of the
// optional input unit and (kOutputBinOptionId) of the output unit.
inline constexpr std::int32_t kTrayDeviceNameId = 315;        // 0x13B
inline constexpr std::int32_t kBinDeviceNameId = 316;         // 0x13C
inline constexpr std::int32_t kEnvelopeFeederId = 275;        // 0x113
inline constexpr std::int32_t kMainDeviceDefaultId = 274;     // 0x112
inline constexpr std::int32_t kOptionalDeviceDefaultId = 318; // 0x13E
// The attribute ids of a tray and of a bin that the extension host makes.
inline constexpr std::int32_t kTrayAttributeId = 82; // 0x52
inline constexpr std::int32_t kBinAttributeId = 91;  // 0x5B
// The configuration library's change list: recorded with the value 0 beside every imported
// paper size.
inline constexpr std::int32_t kPaperSizeChangedId = 1111; // 0x457
// The print-quality profiles: best and normal.
inline constexpr std::int32_t kBestQualityProfileId = 326;   // 0x146
inline constexpr std::int32_t kNormalQualityProfileId = 327; // 0x147
// The PostScript writer: the device font list that a restricted choice of resident fonts offers.
inline constexpr std::int32_t kRestrictedFontListId = 424; // 0x1A8
// Printer configuration: the values of the device capabilities 23 and 24 (32-bit).
inline constexpr std::int32_t kFirstCapabilityValueId = 348;  // 0x15C
inline constexpr std::int32_t kSecondCapabilityValueId = 349; // 0x15D
// Installed options: -1 (or none) when edge-to-edge printing (kEdgeToEdgeId) is not offered.
inline constexpr std::int32_t kEdgeToEdgeOfferedId = 444; // 0x1BC
// The document driver's device tree: the value copied into the job hook's begin block.
inline constexpr std::int32_t kJobHookSettingId = 434; // 0x1B2

// The paper source chosen last on the paper page, whatever the page part.
inline constexpr std::int32_t kLastChosenSourceId = 923; // 0x39B

// UI-state subtree (kUIStateId): the page part the paper page edits (0 first page, 1 other
// pages, 2 back cover, 3 front cover, 4 last page). Any part but the first disables the paper
// size and hides the custom sizes.
inline constexpr std::int32_t kPagePartChoiceId = 0x40000041;
// UI-state: restriction states of the source list, overall and per page part.
inline constexpr std::int32_t kSourceListStateId = 0x40000091;
inline constexpr std::int32_t kFirstPageSourceStateId = 0x4000003F;
inline constexpr std::int32_t kOtherPagesSourceStateId = 0x40000040;
inline constexpr std::int32_t kLastPageSourceStateId = 0x400000B5;
inline constexpr std::int32_t kBackCoverSourceStateId = 0x40000073;
inline constexpr std::int32_t kFrontCoverSourceStateId = 0x400000B8;
// UI-state: the restriction state of the media-type list and its conflict message id.
inline constexpr std::int32_t kMediaTypeListStateId = 0x40000071;
inline constexpr std::int32_t kMediaTypeListMessageId = 0x40000072;

// The layout and paper-source options of the sheet: the booklet's sheet paper (a paper size id)
// and the device data's per-paper booklet choice lists; two paper-source flags only read.
inline constexpr std::int32_t kBookletChoiceListsId = 909; // 0x38D
inline constexpr std::int32_t kSourceFlagId = 320;         // 0x140
inline constexpr std::int32_t kSourceMarkId = 922;         // 0x39A
// The paper source's notice is shown (1) or not again (0).
inline constexpr std::int32_t kTrayNoticeId = 926; // 0x39E
// UI-state entries of these options: restriction states (0 normal, 1 disabled, 2 hidden).
inline constexpr std::int32_t kDuplexStateId = 0x4000001B;
// The two-sided boxes of "Wykończenie" and its straight-paper-path box.
inline constexpr std::int32_t kTwoSidedBoxesStateId = 0x4000001D;
inline constexpr std::int32_t kStraightPathStateId = 0x400000BA;
inline constexpr std::int32_t kPagesPerSheetStateId = 0x40000023;
inline constexpr std::int32_t kBookletStateId = 0x40000027;
inline constexpr std::int32_t kCopiesStateId = 0x4000007E;

// The scale's allowed range (device data: minimum, maximum, step, initial value).
inline constexpr std::int32_t kScaleRangeId = 200; // 0xC8
// The configuration-status entries of the settings: each a composite naming how the
// configuration was set (its message id under kModelBundleId, its text under kEntryNameId) with a
// copy of the configuration values of that moment.
inline constexpr std::int32_t kConfigurationStatusListId = 1120; // 0x460
// Installed options: the printer's total memory in megabytes.
// UI-state entries of the scale, the print-on-another-paper option, the covers box and the
// paper types in the applications' source list.
inline constexpr std::int32_t kScaleStateId = 0x40000025;
inline constexpr std::int32_t kFitToLetterStateId = 0x40000029;
inline constexpr std::int32_t kCoversStateId = 0x4000007C;
inline constexpr std::int32_t kFormsAsBinsStateId = 0x40000097;
// UI-state message ids (the conflict help's texts) of the paper size, the two-sided boxes, the
// straight paper path, the booklet, pages per sheet, the scale, fitting to another size and the
// page-part list; the paper size's restriction state.
inline constexpr std::int32_t kPaperSizeStateId = 0x40000037;
inline constexpr std::int32_t kPaperSizeMessageId = 0x40000038;
inline constexpr std::int32_t kDuplexMessageId = 0x4000001C;
inline constexpr std::int32_t kStraightPathMessageId = 0x400000BB;
inline constexpr std::int32_t kBookletMessageId = 0x40000028;
inline constexpr std::int32_t kPagesPerSheetMessageId = 0x40000024;
inline constexpr std::int32_t kScaleMessageId = 0x40000026;
inline constexpr std::int32_t kFitToLetterMessageId = 0x4000002A;
inline constexpr std::int32_t kCoversMessageId = 0x4000007D;

// Values of the paper-size setting (kPaperSizeId) from here to kLastUserPaperSize are sizes
// the user defines.
inline constexpr std::int16_t kFirstUserPaperSize = 0x4000;
inline constexpr std::int16_t kLastUserPaperSize = 0x43E7;
// Pseudo sizes of the media list whose paper sizes are the largest and the smallest paper the
// printer takes.
inline constexpr std::int16_t kLargestMediaSize = 0x43E8;
inline constexpr std::int16_t kSmallestMediaSize = 0x43E9;
// The same for the trays of an optional unit.
inline constexpr std::int16_t kLargestUnitMediaSize = 0x43EA;
inline constexpr std::int16_t kSmallestUnitMediaSize = 0x43EB;

// The print-quality details: device data non-zero when the printer offers the rendering-mode
// choice (kRasterModeId); the UI-state restriction state of EconoMode (those of REt, the
// rendering mode and text in black are named with their message ids above).
inline constexpr std::int32_t kRasterModeOfferedId = 566; // 0x236
inline constexpr std::int32_t kEconomodeStateId = 0x40000057;

// Members of the print-quality profiles (kBestQualityProfileId and kNormalQualityProfileId in
// the device data, the user's own in kDeviceSettingsId), each standing for a live setting:
// REt, metering, pattern scaling, rendering mode, edge to edge, the halftone trio, back side,
// quality, dither selector, cleaning, forms wanted, vendor, and inside kProfileResolutionId the
// x and y resolution, the bits and the dither matrix. The second profile also names the string
// ids of its radio button's label and of its description.
inline constexpr std::int32_t kProfileEnhancementId = 218;     // 0xDA
inline constexpr std::int32_t kProfileMeteringId = 219;        // 0xDB
inline constexpr std::int32_t kProfilePatternScalingId = 221;  // 0xDD
inline constexpr std::int32_t kProfileXResolutionId = 223;     // 0xDF
inline constexpr std::int32_t kProfileYResolutionId = 224;     // 0xE0
inline constexpr std::int32_t kProfileBitsPerPixelId = 225;    // 0xE1
inline constexpr std::int32_t kProfileRasterModeId = 242;      // 0xF2
inline constexpr std::int32_t kProfileBackSideId = 402;        // 0x192
inline constexpr std::int32_t kProfileVendorId = 404;          // 0x194
inline constexpr std::int32_t kProfileQualityId = 409;         // 0x199
inline constexpr std::int32_t kProfileEdgeToEdgeId = 443;      // 0x1BB
inline constexpr std::int32_t kProfileLabelTextId = 550;       // 0x226
inline constexpr std::int32_t kProfileDescriptionTextId = 551; // 0x227
inline constexpr std::int32_t kProfileHalftoneId = 586;        // 0x24A
inline constexpr std::int32_t kProfileScreenFrequencyId = 587; // 0x24B
inline constexpr std::int32_t kProfileScreenAngleId = 588;     // 0x24C
inline constexpr std::int32_t kProfileFormsWantedId = 704;     // 0x2C0
inline constexpr std::int32_t kProfileCleaningId = 705;        // 0x2C1
inline constexpr std::int32_t kProfileDitherMatrixId = 912;    // 0x390
inline constexpr std::int32_t kProfileDitherSelectorId = 913;  // 0x391
// UI state: 1 locks the custom print-quality choice.
inline constexpr std::int32_t kCustomQualityLockId = 0x4000002D;
