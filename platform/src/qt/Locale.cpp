// The system locale, as Qt reads it.

#include "System.h"

#include <QLocale>

namespace graph3d::platform
{

std::string SystemDecimalSeparator()
{
    return QLocale::system().decimalPoint().toStdString();
}

}  // namespace graph3d::platform
