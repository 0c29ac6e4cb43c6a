# The interface texts: one Qt Linguist file per language in app/translations/ (ids are the message keys,
# English the source text), compiled to .qm in the calling directory's build folder and embedded in `target`
# under :/texts, where TextCatalog reads them.
function(orvanta_add_texts target)
    file(GLOB text_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/app/translations/orvanta_*.ts)
    qt_add_lrelease(${target} TS_FILES ${text_files} OPTIONS -idbased -nounfinished -silent
        QM_FILES_OUTPUT_VARIABLE catalogs)
    qt_add_resources(${target} texts PREFIX /texts BASE ${CMAKE_CURRENT_BINARY_DIR} FILES ${catalogs})
endfunction()
