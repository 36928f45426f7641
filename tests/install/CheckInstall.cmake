# Installs the build into a fresh PREFIX and checks that every file is where desktops look for it.
#   cmake -DBUILD_DIR=... -DPREFIX=... -DGUI=ON|OFF -P CheckInstall.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(expected
  bin/pictavo-convert
  libexec/pictavo/pictavo-worker
  libexec/pictavo/pictavo-in-process.so
  libexec/pictavo/pictavo-painting.so
  libexec/pictavo/pictavo-thumbnail.so
  bin/pictavo-thumbnailer
  share/man/man1/pictavo-convert.1
  share/man/man1/pictavo-thumbnailer.1
  share/pictavo/Defaults.plist
  share/thumbnailers/pictavo.thumbnailer
  share/mime/packages/org.pictavo.Pictavo.mime.xml
)
if(GUI)
  list(APPEND expected
    bin/pictavo
    share/man/man1/pictavo.1
    share/pictavo/pages/welcome.html
    share/pictavo/pages/intro.html
    share/applications/org.pictavo.Pictavo.desktop
    share/icons/hicolor/scalable/apps/org.pictavo.Pictavo.svg
    share/metainfo/org.pictavo.Pictavo.metainfo.xml
  )
endif()
set(missing "")
foreach(path ${expected})
  if(NOT EXISTS "${PREFIX}/${path}")
    list(APPEND missing "${path}")
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "missing after install: ${missing}")
endif()

# The thumbnailer entry names the installed program, and the desktop entry the drawings' type.
file(READ "${PREFIX}/share/thumbnailers/pictavo.thumbnailer" thumbnailer)
if(NOT thumbnailer MATCHES "Exec=pictavo-thumbnailer -s %s %i %o")
  message(FATAL_ERROR "unexpected thumbnailer entry:\n${thumbnailer}")
endif()
if(NOT thumbnailer MATCHES "application/x-coreldraw-template;")
  message(FATAL_ERROR "the thumbnailer entry leaves out templates:\n${thumbnailer}")
endif()
if(GUI)
  file(READ "${PREFIX}/share/applications/org.pictavo.Pictavo.desktop" entry)
  if(NOT entry MATCHES "MimeType=application/vnd.corel-draw;")
    message(FATAL_ERROR "the desktop entry does not offer to open drawings")
  endif()
endif()
# The installed programs find the installed defaults file and run from the prefix.
execute_process(COMMAND "${PREFIX}/bin/pictavo-thumbnailer" --help RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the installed thumbnailer does not run: ${result}")
endif()
# The installed converter finds its in-process module (only --no-sandbox loads it): a missing drawing is
# then its only complaint.
execute_process(COMMAND "${PREFIX}/bin/pictavo-convert" --no-sandbox -q -o "${PREFIX}/out" "${PREFIX}/missing.cdr"
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE complaint)
if(NOT result EQUAL 1 OR NOT complaint MATCHES "No such file" OR complaint MATCHES "in-process converter")
  message(FATAL_ERROR "the installed pictavo-convert --no-sandbox does not load its converter: ${complaint}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
