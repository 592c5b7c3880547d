<?xml version="1.0" encoding="UTF-8"?>
<!-- The edit window's template: the root is of the "Edit Document"
     definition and holds the one expression being edited. -->
<document>
  <definitions>
    <definition name="Edit Document" />
    <definition name="Expression" />
    <definition name="Name" />
    <definition name="Body" />
  </definitions>
  <flow>
    <element def="Edit Document">
      <element def="Expression">
        <element def="Name"></element>
        <element def="Body"></element>
      </element>
    </element>
  </flow>
</document>
