# Run by CPack after it built the .debs (CPACK_POST_BUILD_SCRIPTS). CPack gives every package
# with a shared object under /usr/lib a postinst and a postrm that run ldconfig; ours are the
# display modules, which the program loads by their full path, so ldconfig has nothing to do
# for them. A postrm, though, keeps the package's record after dpkg -r (state "rc") until a
# purge. So a package is built again without those two scripts, everything else as it was;
# scripts of our own (packaging/postinst, postrm) stay.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  set(tree "${deb}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND dpkg-deb -R "${deb}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
  set(rebuild FALSE)
  foreach(script postinst postrm)
    if(EXISTS "${tree}/DEBIAN/${script}")
      file(READ "${tree}/DEBIAN/${script}" text)
      if(text MATCHES "ldconfig")
        file(REMOVE "${tree}/DEBIAN/${script}")
        set(rebuild TRUE)
      endif()
    endif()
  endforeach()
  if(rebuild)
    execute_process(COMMAND dpkg-deb --root-owner-group -b "${tree}" "${deb}"
      OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  endif()
  file(REMOVE_RECURSE "${tree}")
endforeach()
