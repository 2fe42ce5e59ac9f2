# The web tests run a real HTTP server on 127.0.0.1 (cpp-httplib, built as a shared library by
# the distribution; its flags must match the library's).
pkg_check_modules(CPP_HTTPLIB IMPORTED_TARGET cpp-httplib)
if(CPP_HTTPLIB_FOUND)
  foreach(suite tests_services tests_frame tests_e2e)
    if(TARGET ${suite})
      target_link_libraries(${suite} PRIVATE PkgConfig::CPP_HTTPLIB)
    endif()
  endforeach()
else()
  message(WARNING "cpp-httplib not found: the web tests will not link (apt install libcpp-httplib-dev)")
endif()
