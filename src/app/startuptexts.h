#pragma once
// Texts shown at start-up, before the main window: the second-instance refusal, a data
// folder that cannot be used, an inventory that cannot be read. Byte for byte; do not retype.

namespace zemtal::ui::text {

inline constexpr const char* kAlreadyRunning = "برنامه در حال اجراست";
inline constexpr const char* kAlreadyRunningTitle = "Warnnig";
inline constexpr const char* kDataFolderProblem = "اشکال در پوشه اطلاعات برنامه";
inline constexpr const char* kInventoryRefused =
    "اطلاعات آزمون (کليد نمره گذاري و جدول هاي BR) خوانده نشد و تا اصلاح آن نمره گذاري ممکن نيست:";
inline constexpr const char* kInventoryDeviates =
    "اطلاعات آزمون (کليد نمره گذاري و جدول هاي BR) با ساختار منتشر شده آزمون تفاوت دارد. پيش از نمره گذاري آن را بررسي کنيد:";

} // namespace zemtal::ui::text
