<?xml version="1.0" encoding="UTF-8"?>
<!-- The shipped expression library.  The root holds first the blank
     template expression, then the expressions in ascending byte order of
     their names.  Each expression: a Name element, then a Body element. -->
<document>
  <definitions>
    <definition name="Library" />
    <definition name="Expression" />
    <definition name="Name" />
    <definition name="Body" />
    <definition name="Para" />
    <definition name="Warning" />
    <definition name="Caution" />
    <definition name="Copyright" />
    <definition name="ProductName" />
    <definition name="Emphasis" />
    <definition name="Address" />
    <definition name="Line" />
  </definitions>
  <flow>
    <element def="Library">
      <element def="Expression">
        <element def="Name"></element>
        <element def="Body"></element>
      </element>
      <element def="Expression">
        <element def="Name">Address</element>
        <element def="Body">
          <element def="Address">
            <element def="Line">Corvandel Systems Ltd.</element>
            <element def="Line">14 Harbour Road</element>
            <element def="Line">Port Ellery PE1 4QR</element>
          </element>
        </element>
      </element>
      <element def="Expression">
        <element def="Name">Caution Hot Surface</element>
        <element def="Body">
          <element def="Caution">
            <element def="Para">CAUTION: Hot surface. Allow the unit to cool for 30 minutes before servicing.</element>
          </element>
        </element>
      </element>
      <element def="Expression">
        <element def="Name">Company Name</element>
        <element def="Body">
          <element def="Para">Corvandel Systems Ltd.</element>
        </element>
      </element>
      <element def="Expression">
        <element def="Name">Copyright</element>
        <element def="Body">
          <element def="Copyright">Copyright (c) 1996 Corvandel Systems Ltd. All rights reserved.</element>
        </element>
      </element>
      <element def="Expression">
        <element def="Name">Disclaimer</element>
        <element def="Body">
          <element def="Para">The information in this manual is subject to change without notice.</element>
        </element>
      </element>
      <element def="Expression">
        <element def="Name">Electrical Warning</element>
        <element def="Body">
          <element def="Warning">
            <element def="Para">WARNING: Disconnect the power supply before removing the cover.</element>
            <element def="Para">Failure to do so may result in <element def="Emphasis">electric shock</element>.</element>
          </element>
        </element>
      </element>
      <element def="Expression">
        <element def="Name">Product Name</element>
        <element def="Body">
          <element def="ProductName">Harbourline 3000</element>
        </element>
      </element>
      <element def="Expression">
        <element def="Name">Product Version</element>
        <element def="Body">
          <element def="Para"><element def="ProductName">Harbourline 3000</element>, version 2.1</element>
        </element>
      </element>
      <element def="Expression">
        <element def="Name">Return Address</element>
        <element def="Body">
          <element def="Address">
            <element def="Line">Returns Department</element>
            <element def="Line">Corvandel Systems Ltd.</element>
            <element def="Line">Unit 7, Quayside Estate</element>
            <element def="Line">Port Ellery PE2 9LT</element>
          </element>
        </element>
      </element>
      <element def="Expression">
        <element def="Name">Support Contact</element>
        <element def="Body">
          <element def="Para">For assistance call <element def="Emphasis">01632 960 123</element>, Monday to Friday, 9am to 5pm.</element>
        </element>
      </element>
      <element def="Expression">
        <element def="Name">Trademark Notice</element>
        <element def="Body">
          <element def="Para"><element def="ProductName">Harbourline</element> is a trademark of Corvandel Systems Ltd.</element>
        </element>
      </element>
      <element def="Expression">
        <element def="Name">Warranty</element>
        <element def="Body">
          <element def="Para">This product is guaranteed against defects for two years from the date of purchase.</element>
        </element>
      </element>
      <element def="Expression">
        <element def="Name">e-mail Signature</element>
        <element def="Body">
          <element def="Address">
            <element def="Line">The Support Team</element>
            <element def="Line">support@corvandel.example</element>
          </element>
        </element>
      </element>
      <!-- Names with accents sort after the plain letters, by their bytes in
           the host's character set (Mac OS Roman): É 0x83, Ü 0x86, À 0xCB. -->
      <element def="Expression">
        <element def="Name">Électrique Avertissement</element>
        <element def="Body">
          <element def="Warning">
            <element def="Para">AVERTISSEMENT : débranchez l'alimentation électrique avant d'ouvrir le capot.</element>
          </element>
        </element>
      </element>
      <element def="Expression">
        <element def="Name">Über Harbourline</element>
        <element def="Body">
          <element def="Para">Der <element def="ProductName">Harbourline 3000</element> ist ein Erzeugnis der Corvandel Systems Ltd.</element>
        </element>
      </element>
      <element def="Expression">
        <element def="Name">À propos de Corvandel</element>
        <element def="Body">
          <element def="Para">Corvandel Systems Ltd. conçoit des systèmes de contrôle depuis 1987.</element>
        </element>
      </element>
    </element>
  </flow>
</document>
