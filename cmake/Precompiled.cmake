# Two precompiled headers serve every library of the program: the Qt and
# standard headers nearly every file includes, once without widgets and once
# with them. The compiler takes a header only where the definitions it was
# made with still hold (-Winvalid-pch says where they do not).

add_compile_options(-Winvalid-pch)

set(torvenix_core_headers
    <QByteArray> <QDate> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QString> <QStringList> <QVariant>
    <QVariantMap> <algorithm> <functional> <memory> <optional> <vector>)
set(torvenix_widget_headers
    ${torvenix_core_headers}
    <QAction> <QApplication> <QComboBox> <QDialog> <QHeaderView> <QKeyEvent> <QLabel> <QLineEdit> <QMenu>
    <QPushButton> <QTableView> <QToolBar>)

# torvenix_make_pch_target(<name> LIBS ... HEADERS ...): a target that only
# makes the header, with the definitions the given libraries bring.
function(torvenix_make_pch_target name)
    cmake_parse_arguments(P "" "" "LIBS;HEADERS" ${ARGN})
    add_library(${name} OBJECT "${CMAKE_SOURCE_DIR}/cmake/PrecompiledHeader.cpp")
    target_link_libraries(${name} PUBLIC ${P_LIBS})
    target_precompile_headers(${name} PRIVATE ${P_HEADERS})
endfunction()

torvenix_make_pch_target(torvenix_pch_core LIBS Qt6::Core HEADERS ${torvenix_core_headers})
torvenix_make_pch_target(torvenix_pch_widgets LIBS Qt6::Widgets HEADERS ${torvenix_widget_headers})

# torvenix_precompile(<folder>): every library and program defined in the
# folder and below it takes the widget header when it is a window library
# (its name ends in _ui or _dialog, or it is the program), the core one else.
function(torvenix_precompile folder)
    get_property(targets DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(SHARED_LIBRARY|STATIC_LIBRARY|EXECUTABLE)$")
            continue()
        endif()
        if(target MATCHES "(_ui|_dialog)$" OR target STREQUAL "torvenix")
            target_precompile_headers(${target} REUSE_FROM torvenix_pch_widgets)
        else()
            target_precompile_headers(${target} REUSE_FROM torvenix_pch_core)
        endif()
    endforeach()
    get_property(children DIRECTORY "${folder}" PROPERTY SUBDIRECTORIES)
    foreach(child IN LISTS children)
        torvenix_precompile("${child}")
    endforeach()
endfunction()
